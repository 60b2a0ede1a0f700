// The loader: each process of a module's program starts with the module's file-scope data
// as its image defines it, one after the other and side by side, and a module that is not
// there fails the start with a message that names it.
#include "phone/kernel/loader.h"

#include <gtest/gtest.h>

#include "phone/device/phone.h"
#include "phone/testing/log_capture.h"

namespace phone {
namespace {

using testing::LogCapture;

struct LoaderTest : ::testing::Test {
    Phone phone;
    LogCapture log{phone.kernel()};
    LoaderTest() { phone.add_program({"counting", nullptr, nullptr, 0, "counting_test_program"}); }
};

TEST_F(LoaderTest, EachRunStartsWithTheDataOfTheImage) {
    for (int run = 0; run < 3; ++run) {
        Process *p = phone.launch("counting");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(phone.exit_code(p), 1) << "run " << run << " counted the runs before it";
    }
}

TEST_F(LoaderTest, TwoProcessesSideBySideHaveDataOfTheirOwn) {
    Process *first = phone.launch("counting", u"wait");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->running);
    Process *second = phone.launch("counting");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(phone.exit_code(second), 1) << "the second process saw the first one's data";
    Process *third = phone.launch("counting", u"wait");
    phone.advance(60 * 1000);
    EXPECT_EQ(phone.exit_code(first), 1);
    EXPECT_EQ(phone.exit_code(third), 1);
}

#if defined(__x86_64__)
// By the third copy one after the other, the image's copies are known to be set back and one
// waits: it is set back instead of loaded (the runs above show its data is the image's).
TEST(LoaderCopies, AnEndedProcesssCopyIsSetBackForTheNextOne) {
    bool set_back = false;
    for (int copy = 0; copy < 3; ++copy) set_back = LoadedProgram("counting_test_program").set_back();
    EXPECT_TRUE(set_back);
    // Side by side, the second is a copy of its own.
    LoadedProgram first("counting_test_program");
    LoadedProgram second("counting_test_program");
    EXPECT_TRUE(first.set_back());
    EXPECT_FALSE(second.set_back());
    EXPECT_NE(first.entry(), second.entry());
}
#endif

TEST_F(LoaderTest, AModuleThatIsNotThereFailsTheStartAndIsNamed) {
    phone.add_program({"ghost", nullptr, nullptr, 0, "no_such_program"});
    ::testing::internal::CaptureStderr();
    Process *p = phone.launch("ghost");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(p, nullptr);
    EXPECT_NE(said.find("the program module no_such_program.so is missing (looked in "), std::string::npos) << said;
    auto starts = log.of("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].str("program"), "ghost");
    EXPECT_EQ(starts[0].num("ok"), 0);
    EXPECT_THROW(find_program_module("no_such_program"), LoadError);
}

TEST_F(LoaderTest, ModulesAreFoundInTheBuildsFolderOfPrograms) {
    const std::string path = find_program_module("counting_test_program");
    EXPECT_TRUE(path.ends_with("/programs/counting_test_program.so")) << path;
}

}  // namespace
}  // namespace phone
