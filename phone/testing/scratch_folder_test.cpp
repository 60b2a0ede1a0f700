#include "phone/testing/scratch_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using phone::testing::ScratchFolder;

TEST(ScratchFolder, IsFreshEmptyAndUniqueAndGoesWithItsContents) {
    fs::path kept;
    {
        ScratchFolder a("scratch"), b("scratch");
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(a.path().parent_path(), fs::temp_directory_path());
        EXPECT_TRUE(a.path().filename().string().starts_with("velun-scratch-"));
        ASSERT_TRUE(fs::is_directory(a.path()));
        EXPECT_TRUE(fs::is_empty(a.path()));
        fs::create_directories(a / "deep" / "er");
        std::ofstream(a / "deep" / "er" / "f.txt") << "x";
        kept = a.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

fs::path failed_in;

TEST(ScratchFolder, GoesAlsoWhenTheTestFails) {
    EXPECT_FATAL_FAILURE(
        {
            ScratchFolder s("scratch");
            failed_in = s.path();
            std::ofstream(s / "left.txt") << "x";
            FAIL() << "a failing test";
        },
        "a failing test");
    ASSERT_FALSE(failed_in.empty());
    EXPECT_FALSE(fs::exists(failed_in));
}

}  // namespace
