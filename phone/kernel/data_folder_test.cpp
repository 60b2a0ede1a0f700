#include "phone/kernel/data_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "phone/kernel/config.h"
#include "phone/kernel/reg_file.h"
#include "phone/testing/commit_window.h"
#include "phone/testing/scratch_folder.h"

namespace phone {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> unit = {"registry.reg", "notifications.txt"};

class DataFolderTest : public ::testing::Test {
protected:
    testing::ScratchFolder scratch_{"data"};
    const fs::path dir_ = scratch_ / "data";  // made by the folder's first user

    std::string text_of(std::string_view name) const { return read_whole_file(dir_ / name).value_or("<none>"); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto &entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    void put(std::string_view name, std::string_view text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
};

TEST_F(DataFolderTest, SecondPhoneOnTheSameFolderStopsNamingIt) {
    auto first = std::make_unique<DataFolder>(dir_, unit);
    try {
        DataFolder second(dir_, unit);
        FAIL() << "two phones hold one folder";
    } catch (const BootError &e) {
        EXPECT_EQ(e.exit_code, BootError::FolderInUse);
        EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
    }
    first.reset();
    EXPECT_NO_THROW(DataFolder again(dir_, unit));
}

TEST_F(DataFolderTest, CommitReplacesTheFilesAndLeavesNothingBeside) {
    DataFolder folder(dir_, unit);
    EXPECT_EQ(folder.commit({{"registry.reg", "first, and long enough to be cut"}, {"notifications.txt", "one"}}), "");
    EXPECT_EQ(folder.commit({{"registry.reg", "second"}, {"notifications.txt", "two"}}), "");
    EXPECT_EQ(folder.commit({{"notifications.txt", "three"}}), "");  // a commit of one file alone
    EXPECT_EQ(text_of("registry.reg"), "second");
    EXPECT_EQ(text_of("notifications.txt"), "three");
    EXPECT_EQ(names(), (std::vector<std::string>{"notifications.txt", "phone.lock", "registry.reg"}));
}

TEST_F(DataFolderTest, CommitIntoAFolderThatIsGoneSaysWhy) {
    DataFolder folder(dir_, unit);
    fs::remove_all(dir_);
    std::string error = folder.commit({{"registry.reg", "x"}, {"notifications.txt", "y"}});
    EXPECT_NE(error.find((dir_ / "registry.reg").string()), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// Every file's text is on the disk, and so are the folder's new names, before anything is
// renamed over the old files: otherwise a power cut just after a commit can leave a file
// that is empty or missing though the commit was whole.
TEST_F(DataFolderTest, CommitSyncsEachFileAndTheFolderBeforeRenaming) {
    DataFolder folder(dir_, unit);
    std::vector<std::string> steps;
    folder.on_step([&](const std::string &s) { steps.push_back(s); });
    auto at = [&](const std::string &step) {
        auto it = std::find(steps.begin(), steps.end(), step);
        EXPECT_NE(it, steps.end()) << step << " is not done";
        return it - steps.begin();
    };
    for (const auto &files : {std::vector<DataFolder::FileText>{{"registry.reg", "r"}, {"notifications.txt", "n"}},
                              std::vector<DataFolder::FileText>{{"notifications.txt", "n2"}}}) {
        SCOPED_TRACE(files.size());
        steps.clear();
        ASSERT_EQ(folder.commit(files), "");
        const std::string folder_sync = "sync " + dir_.string();
        for (const auto &f : files) {
            const std::string fresh = (dir_ / f.name).string() + ".new";
            EXPECT_LT(at("write " + fresh), at("sync " + fresh));
            EXPECT_LT(at("sync " + fresh), at(folder_sync));
            EXPECT_LT(at(folder_sync), at("rename " + fresh));
        }
        // And the renames themselves are made to last.
        EXPECT_GE(std::count(steps.begin() + at("rename " + (dir_ / files.back().name).string() + ".new"), steps.end(),
                             folder_sync),
                  1);
    }
}

// A file of the folder that is a symbolic link (to a file kept elsewhere, under version
// control, say) is written through it: its target gets the text, the link stays.
TEST_F(DataFolderTest, CommitWritesThroughALinkAndTheLinkStays) {
    const fs::path elsewhere = scratch_ / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(dir_);
    std::ofstream(elsewhere / "real.reg") << "old reg";
    std::ofstream(elsewhere / "real.txt") << "old store";
    fs::create_symlink("../elsewhere/real.reg", dir_ / "registry.reg");  // relative to the link's folder
    fs::create_symlink(elsewhere / "real.txt", dir_ / "notifications.txt");
    auto links_stay = [&] {
        EXPECT_TRUE(fs::is_symlink(dir_ / "registry.reg"));
        EXPECT_TRUE(fs::is_symlink(dir_ / "notifications.txt"));
        EXPECT_FALSE(fs::exists(elsewhere / "real.reg.new"));
        EXPECT_FALSE(fs::exists(elsewhere / "real.txt.new"));
    };
    {
        DataFolder folder(dir_, unit);
        EXPECT_EQ(folder.commit({{"registry.reg", "new reg"}, {"notifications.txt", "new store"}}), "");
        EXPECT_EQ(folder.commit({{"notifications.txt", "newer store"}}), "");
    }
    links_stay();
    EXPECT_EQ(text_of("registry.reg"), "new reg");
    EXPECT_EQ(read_whole_file(elsewhere / "real.txt"), "newer store");
    EXPECT_EQ(names(), (std::vector<std::string>{"notifications.txt", "phone.lock", "registry.reg"}));

    // A commit killed before its renames is finished through the links by the next phone.
    std::ofstream(elsewhere / "real.reg.new") << "killed reg";
    std::ofstream(elsewhere / "real.txt.new") << "killed store";
    put("commit", "");
    DataFolder folder(dir_, unit);
    links_stay();
    EXPECT_EQ(read_whole_file(elsewhere / "real.reg"), "killed reg");
    EXPECT_EQ(read_whole_file(elsewhere / "real.txt"), "killed store");
}

// What a kill leaves at each step of a commit of both files, and what the next phone
// that opens the folder makes of it: all of the old commit or all of the new one.
TEST_F(DataFolderTest, NextPhoneFinishesAWholeCommitAndDropsAPartOne) {
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, const char *>> files;  // as the kill left them
        const char *registry, *notifications;                      // what the next phone reads
    } cases[] = {
        {"killed writing the registry", {{"registry.reg.new", "new reg, cut"}}, "old reg", "old store"},
        {"killed writing the store",
         {{"registry.reg.new", "new reg"}, {"notifications.txt.new", "new"}},
         "old reg",
         "old store"},
        {"killed before any rename",
         {{"registry.reg.new", "new reg"}, {"notifications.txt.new", "new store"}, {"commit", ""}},
         "new reg",
         "new store"},
        {"killed between the renames",
         {{"registry.reg", "new reg"}, {"notifications.txt.new", "new store"}, {"commit", ""}},
         "new reg",
         "new store"},
        {"killed before the commit was removed",
         {{"registry.reg", "new reg"}, {"notifications.txt", "new store"}, {"commit", ""}},
         "new reg",
         "new store"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        put("registry.reg", "old reg");
        put("notifications.txt", "old store");
        for (const auto &[name, text] : c.files) put(name, text);
        DataFolder folder(dir_, unit);
        EXPECT_EQ(text_of("registry.reg"), c.registry);
        EXPECT_EQ(text_of("notifications.txt"), c.notifications);
        EXPECT_EQ(names(), (std::vector<std::string>{"notifications.txt", "phone.lock", "registry.reg"}));
    }
}

// Two files big enough that a commit takes a while, with `mark` in every line.
std::string big_text(char mark) { return std::string(200000, mark) + "\n"; }

// A writer killed at random moments, until every window of a commit was hit: the next
// phone always finds both files of one commit.
TEST_F(DataFolderTest, KilledWriterLeavesBothFilesOfOneCommit) {
    const std::string a = big_text('a'), b = big_text('b');
    {
        DataFolder folder(dir_, unit);
        ASSERT_EQ(folder.commit({{"registry.reg", a}, {"notifications.txt", a}}), "");
    }
    // A fixed seed: run again, the test waits the same delays before its kills.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> delay_us(0, 20000);

    int hits[testing::commit_window_count] = {};
    int kills = 0;
    constexpr int wanted = 20, most_kills = 2000;
    while (kills < most_kills &&
           (hits[testing::Outside] < wanted || hits[testing::Writing] < wanted || hits[testing::Renaming] < wanted)) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child is a phone that commits again and again until it is killed.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            DataFolder folder(dir_, unit);
            for (int i = 0;; ++i) {
                const std::string &text = i % 2 ? a : b;
                folder.commit({{"registry.reg", text}, {"notifications.txt", text}});
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ++kills;
        ++hits[testing::commit_window_of(dir_)];

        ASSERT_NO_THROW(DataFolder next(dir_, unit)) << "the killed phone still holds its folder";
        std::string reg = text_of("registry.reg"), store = text_of("notifications.txt");
        ASSERT_TRUE((reg == a || reg == b) && store == reg)
            << "kill " << kills << ": " << reg.size() << " and " << store.size() << " bytes";
        ASSERT_EQ(names(), (std::vector<std::string>{"notifications.txt", "phone.lock", "registry.reg"}));
    }
    for (int w = 0; w < testing::commit_window_count; ++w) {
        RecordProperty(testing::commit_window_names[w], hits[w]);
        EXPECT_GE(hits[w], wanted) << testing::commit_window_names[w] << " after " << kills << " kills";
    }
    std::printf("%d kills:", kills);
    for (int w = 0; w < testing::commit_window_count; ++w)
        std::printf(" %d %s%s", hits[w], testing::commit_window_names[w],
                    w + 1 < testing::commit_window_count ? "," : "\n");
}

}  // namespace
}  // namespace phone
