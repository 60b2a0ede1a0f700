#include "phone/kernel/data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <random>
#include <thread>

#include "phone/kernel/config.h"
#include "phone/kernel/reg_file.h"
#include "phone/testing/scratch_folder.h"

namespace phone {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    testing::ScratchFolder scratch_{"data"};
    const fs::path dir_ = scratch_ / "data";  // made by the folder's first user
};

TEST_F(DataFolderTest, SecondPhoneOnTheSameFolderStopsNamingIt) {
    auto first = std::make_unique<DataFolder>(dir_);
    try {
        DataFolder second(dir_);
        FAIL() << "two phones hold one folder";
    } catch (const BootError &e) {
        EXPECT_EQ(e.exit_code, BootError::FolderInUse);
        EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
    }
    first.reset();
    EXPECT_NO_THROW(DataFolder again(dir_));
}

TEST_F(DataFolderTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
    DataFolder folder(dir_);
    auto file = folder.file("registry.reg");
    EXPECT_FALSE(read_whole_file(file).has_value());
    EXPECT_EQ(write_file_atomically(file, "first, and long enough to be cut"), "");
    EXPECT_EQ(write_file_atomically(file, "second"), "");
    EXPECT_EQ(read_whole_file(file), "second");
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"phone.lock", "registry.reg"}));
}

TEST_F(DataFolderTest, WriteIntoAFolderThatIsGoneSaysWhy) {
    auto missing = dir_ / "not-there" / "registry.reg";
    std::string error = write_file_atomically(missing, "x");
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
}

// A registry big enough that a save takes a while, with `mark` in every value.
std::string registry_text(std::uint8_t mark) {
    RegTree tree;
    for (int k = 0; k < 200; ++k) {
        RegKey *key = tree.make(u"HKEY_LOCAL_MACHINE\\Software\\Test\\" + std::u16string(1, u'A' + k % 26) +
                                std::u16string(1, u'a' + k / 26));
        for (int v = 0; v < 20; ++v)
            key->set_value(u"v" + std::u16string(1, u'a' + v), REG_BINARY,
                           std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(mark + v)));
    }
    return format_reg(tree);
}

// A phone killed in the middle of a save leaves the old file or the new one, never a
// broken one, and its folder free for the next phone.
TEST_F(DataFolderTest, KilledWriterLeavesTheOldFileOrTheNew) {
    const std::string old_text = registry_text(1), new_text = registry_text(2);
    const auto file = dir_ / "registry.reg";
    {
        DataFolder folder(dir_);
        ASSERT_EQ(write_file_atomically(file, old_text), "");
    }
    std::random_device seed_source;
    unsigned seed = seed_source();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, 40000);

    int saw_old = 0, saw_new = 0;
    for (int round = 0; round < 12; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child is a phone that saves again and again until it is killed.
            DataFolder folder(dir_);
            for (int i = 0;; ++i)
                write_file_atomically(file, i % 2 ? old_text : new_text);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto text = read_whole_file(file);
        ASSERT_TRUE(text.has_value()) << "round " << round;
        ASSERT_NO_THROW(parse_reg(*text)) << "round " << round;
        ASSERT_TRUE(*text == old_text || *text == new_text) << "round " << round << ": " << text->size() << " bytes";
        (*text == old_text ? saw_old : saw_new)++;
        EXPECT_NO_THROW(DataFolder next(dir_)) << "the killed phone still holds its folder";
    }
    // Both outcomes turn up over the rounds (a kill before the first rename keeps the
    // old file); not asserted, since timing decides it.
    RecordProperty("old", saw_old);
    RecordProperty("new", saw_new);
}

}  // namespace
}  // namespace phone
