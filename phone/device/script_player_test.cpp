// Playing scripts: each word's effect on a phone running the test panel, the checks made
// before anything runs, and the problems a run goes on after.
#include "phone/device/script_player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "phone/kernel/locale.h"
#include "phone/testing/json_reading.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/panel_program.h"
#include "phone/testing/scratch_folder.h"
#include "phone/user/window_manager.h"

namespace {

using namespace phone::testing;

// Gives each test a phone with the panel already launched. The member order matters: screen_ is
// built from phone_, and player_ keeps references to phone_, screen_ and err_, so those must be
// declared before it.
class ScriptPlayerTest : public ::testing::Test {
protected:
    ScriptPlayerTest() : screen_(phone_), player_(phone_, screen_, err_) {
        phone_.add_program(panel_program());
        panel_ = phone_.launch("panel");
    }

    std::vector<phone::ScriptWord> words(const std::string &text) {
        phone::ScriptResult r = phone::parse_script(text);
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one. The message is evaluated only on failure, when error is set.
        EXPECT_FALSE(r.error) << r.error->message();
        return r.words;
    }
    void play(const std::string &text) { player_.play(words(text)); }
    COLORREF panel_colour() {
        // The update has to come before the pixel is read, so that the surface shows what the last
        // word did. The sample is taken 20 rows below the window's top; with no window the result
        // is CLR_INVALID.
        screen_.update();
        HWND h = phone_.find_window(u"Panel");
        return h ? screen_.surface().pixel(120, phone_.window(h)->rect.top + 20) : CLR_INVALID;
    }

    phone::Phone phone_;
    phone::Screen screen_;
    std::ostringstream err_;
    phone::ScriptPlayer player_;
    phone::Process *panel_ = nullptr;
    ScratchFolder dir_{"script-player"};
};

TEST_F(ScriptPlayerTest, KeysAndTextReachTheForegroundProgram) {
    EXPECT_EQ(panel_colour(), kPanelColors[0]);
    play("action");
    EXPECT_EQ(panel_colour(), kPanelColors[1]);
    // Two presses bring the same colour back, so a press lost from the pair would show as the
    // other colour.
    play("action action");
    EXPECT_EQ(panel_colour(), kPanelColors[1]);
    play("text:\"a b\"");
    // The typed "a b" lands after the text "Panel", with the blank that the quotes protected.
    EXPECT_EQ(phone_.text_of(phone_.find_window(u"Panel")), u"Panela b");
    play("back");
    EXPECT_FALSE(panel_->running);
    EXPECT_EQ(panel_->exit_code, kPanelClosed);
    EXPECT_EQ(player_.problems(), 0) << err_.str();
}

TEST_F(ScriptPlayerTest, CloseAndPostGoToTheTopLevelWindowOfTheClass) {
    struct Case {
        const char *script;
        int exit_code;
    };
    // The cases pair spellings that must act alike: a class name in another case, and 1025 beside
    // 0x401, which is 4 * 256 + 1.
    for (const Case &c : {Case{"close:\"Panel\"", kPanelClosed}, Case{"close:panel", kPanelClosed},
                          Case{"post:\"Panel\":1025", kPanelPosted}, Case{"post:Panel:0x401", kPanelPosted}}) {
        // Each script ends the panel it reaches, so every round launches a new one. The fixture's
        // own panel is also open, so the exit of p shows that the frontmost window was chosen.
        phone::Process *p = phone_.launch("panel");
        ASSERT_TRUE(p);
        play(c.script);
        EXPECT_FALSE(p->running) << c.script;
        EXPECT_EQ(p->exit_code, c.exit_code) << c.script;
    }
    EXPECT_EQ(player_.problems(), 0) << err_.str();
}

TEST_F(ScriptPlayerTest, WaitMovesThePhonesClock) {
    const std::uint64_t before = phone_.kernel().now_ms();
    play("wait:1500 wait:0 wait:60000");
    // 1500 + 0 + 60000 = 61500 ms.
    EXPECT_EQ(phone_.kernel().now_ms(), before + 61'500);
}

TEST_F(ScriptPlayerTest, AtMovesThePhonesClockToALocalTime) {
    // The phone boots at 2026-12-18 09:00.
    play("at:\"2026-12-18 09:00\"");
    EXPECT_EQ(phone_.kernel().now_ms(), 0u) << "the time it is already: nothing";
    play("wait:30000 at:\"2026-12-19 06:45\"");
    // From 09:00 to 06:45 the next day is 21 h 45 min, or 78,300,000 ms. The 30 seconds waited
    // first do not add to it, because at: names a target and advances only by what is left.
    EXPECT_EQ(phone_.kernel().now_ms(), (21 * 60 + 45) * 60'000ull);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(ScriptPlayerTest, AnAtBeforeThePhonesTimeIsABadWord) {
    struct Case {
        const char *script;
        std::size_t position;
    };
    // The first time lies before the boot time, the second is passed by a single millisecond, and
    // the third is compared with the at: before it, not with the boot time.
    for (const Case &c : {Case{"at:\"2026-12-18 08:59\"", 1}, Case{"down wait:60001 at:\"2026-12-18 09:01\"", 3},
                          Case{"at:\"2026-12-20 10:00\" at:\"2026-12-19 10:00\"", 2}}) {
        auto bad = player_.check(words(c.script));
        ASSERT_TRUE(bad) << c.script;
        EXPECT_EQ(bad->position, c.position) << c.script;
        EXPECT_NE(bad->message().find("later than"), std::string::npos) << bad->message();
    }
    // Reaching exactly the current time is allowed, even twice in a row.
    EXPECT_FALSE(player_.check(words("wait:60000 at:\"2026-12-18 09:01\" at:\"2026-12-18 09:01\"")));
}

TEST_F(ScriptPlayerTest, ShotAndDumpWriteTheScreenAndTheWindows) {
    const auto shot = dir_ / "s.png", dump = dir_ / "d.json";
    // The paths are quoted so that a blank or colon in the scratch folder's name cannot split the
    // word.
    play("action shot:\"" + shot.string() + "\" dump:\"" + dump.string() + "\"");
    cairo_surface_t *png = cairo_image_surface_create_from_png(shot.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 240);
    EXPECT_EQ(cairo_image_surface_get_height(png), 320);
    EXPECT_EQ(phone::surface_pixel(png, 120, phone_.windows().work_area().top + 20), kPanelColors[1]);
    cairo_surface_destroy(png);

    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(parse_json(text.str())["windows"][0]["class"], "Panel");
}

TEST_F(ScriptPlayerTest, StartRunsAnotherProgramWithItsCommandLine) {
    play("start:panel:\"-x 1\"");
    // Looking up the name must give the newly started process, although the fixture's panel has
    // the same name.
    phone::Process *second = phone_.process("panel");
    ASSERT_NE(second, panel_);
    EXPECT_TRUE(second->running);
    EXPECT_EQ(second->cmdline, u"-x 1");
}

TEST_F(ScriptPlayerTest, LocaleChangesThePhonesLocaleAndBroadcasts) {
    phone::testing::LogCapture log(phone_.kernel());
    play("locale:de_DE");
    EXPECT_EQ(phone_.kernel().locale().name(), "de_DE");
    auto broadcasts = log.of("broadcast");
    // ASSERT stops the test here, since the next line indexes the first entry.
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(broadcasts[0].num("message"), WM_WININICHANGE);
    screen_.update();
    EXPECT_EQ(screen_.bars().clock, u"09:00");
}

TEST_F(ScriptPlayerTest, WordsThePhoneCannotPlayAreFoundBeforeAnythingRuns) {
    struct Case {
        const char *script;
        std::size_t position;
        const char *reason;
    };
    // The last case fails only at word 5, which also shows that a language alone, locale:de, and
    // the program settings are accepted.
    for (const Case &c : {Case{"down start:nothere up", 2, "no program \"nothere\""},
                          Case{"locale:xx_YY", 1, "does not know the locale xx_YY"},
                          Case{"action action locale:de start:settings locale:de_XX", 5, "de_XX"}}) {
        auto bad = player_.check(words(c.script));
        ASSERT_TRUE(bad) << c.script;
        EXPECT_EQ(bad->position, c.position) << c.script;
        EXPECT_NE(bad->message().find(c.reason), std::string::npos) << bad->message();
    }
    // close:x passes because check does not look for windows; a missing class is found only when
    // the word is played.
    EXPECT_FALSE(player_.check(words("start:panel start:clocknot locale:fr_FR locale:de close:x")));
    EXPECT_EQ(panel_colour(), kPanelColors[0]) << "checking plays nothing";
}

TEST_F(ScriptPlayerTest, ProblemsAreToldWithTheirWordAndTheScriptGoesOn) {
    // Three words fail in different ways: no window to close, a folder that does not exist, no
    // window to post to. The final action must still reach the panel.
    play("close:\"Nothing\" shot:\"" + (dir_ / "missing" / "s.png").string() + "\" post:Nothing:1 action");
    EXPECT_EQ(player_.problems(), 3);
    const std::string told = err_.str();
    // The word is quoted as written, with its own quotes left unescaped inside the outer pair.
    EXPECT_NE(told.find("word 1 \"close:\"Nothing\"\""), std::string::npos) << told;
    EXPECT_NE(told.find("no top-level window of class \"Nothing\""), std::string::npos) << told;
    EXPECT_NE(told.find("word 2"), std::string::npos) << told;
    EXPECT_NE(told.find("cannot write the screenshot"), std::string::npos) << told;
    EXPECT_NE(told.find("word 3"), std::string::npos) << told;
    EXPECT_TRUE(panel_->running);
    EXPECT_EQ(panel_colour(), kPanelColors[1]) << "the word after the problems was played";
}

TEST_F(ScriptPlayerTest, AProgramThatFailsToStartIsAProblem) {
    // The program stays installed and only its launch is made to fail, which is the case that
    // check cannot foresee.
    phone_.kernel().set_fault("start:panel", true);
    play("start:panel");
    EXPECT_EQ(player_.problems(), 1);
    EXPECT_NE(err_.str().find("did not start"), std::string::npos) << err_.str();
}

}  // namespace
