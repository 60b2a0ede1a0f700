// velun-alarms's front end driven in-process with a program of the test's own: what it
// says and does when that program never lets the phone reach idle.
#include "phone/device/front_end.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "phone/testing/json_reading.h"
#include "phone/testing/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

int SpinnerMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Never waits: posts itself a message forever.
    MSG msg;
    PostMessageW(NULL, WM_USER, 0, 0);
    while (GetMessageW(&msg, NULL, 0, 0)) PostMessageW(NULL, WM_USER, 0, 0);
    return 0;
}

TEST(FrontEnd, AProgramThatNeverLetsThePhoneIdleIsNamedAndThePhoneSwitchedOff) {
    const phone::testing::ScratchFolder dir("front-end");
    const phone::FrontEndProgram spinner{{"spinner", &SpinnerMain}, "the spinner", "0"};
    std::ostringstream out, err;
    const std::vector<std::string> args{"--memory",
                                        "--keys",
                                        "",
                                        "--screenshot",
                                        (dir / "last.png").string(),
                                        "--log",
                                        (dir / "events.jsonl").string()};
    const int code = phone::run_front_end(args, spinner, phone::HostEnvironment{}, out, err);

    EXPECT_EQ(code, phone::kExitStillRunning) << err.str();
    EXPECT_NE(err.str().find("did not reach idle"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("\"spinner\""), std::string::npos) << err.str();
    EXPECT_TRUE(fs::exists(dir / "last.png")) << "the screenshot asked for is still written";
    std::ifstream log(dir / "events.jsonl");
    std::string reason;
    for (std::string line; std::getline(log, line);) {
        phone::Json e = phone::testing::parse_json(line);
        if (e["event"] == "power-off") reason = e["reason"];
    }
    EXPECT_EQ(reason, "stuck");
}

}  // namespace
