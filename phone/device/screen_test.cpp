// The screen: the clock's text, the composition of bars and windows, and that an update
// redraws exactly what changed.
#include "phone/device/screen.h"

#include <gtest/gtest.h>

#include <aygshell.h>
#include <commctrl.h>
#include <tpcshell.h>

#include <set>

#include <unicode/locid.h>

#include "phone/device/phone.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/locale_data.h"
#include "phone/kernel/utf.h"
#include "phone/programs/clock_text.h"
#include "phone/testing/panel_program.h"
#include "phone/testing/scratch_folder.h"
#include "phone/testing/test_program.h"
#include "phone/testing/test_program_resources.h"
#include "phone/user/window_manager.h"

namespace {

using phone::testing::kPanelColors;

// Shared edges count as inside, so a rectangle contains itself.
bool contains(const RECT &outer, const RECT &inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct ClockCase {
    const char *name;
    std::u16string picture;
    int hour, minute;
    std::u16string expected;
};
// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.name; }

class ShortTime : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ShortTime, DropsTheSecondsAndFillsTheFields) {
    const ClockCase &c = GetParam();
    SYSTEMTIME st{};
    st.wHour = static_cast<WORD>(c.hour);
    st.wMinute = static_cast<WORD>(c.minute);
    // A second other than zero, so that it would show in the text if it were kept.
    st.wSecond = 42;
    EXPECT_EQ(phone::short_time(phone::parse_picture(c.picture), st, phone::PictureWords{}), c.expected);
}

// Hour 0 must read 12 AM and hour 12 must read 12 PM on the twelve-hour clock. The French Canadian
// row checks that the quoted unit after the seconds goes with them, and the last row that a
// picture without seconds is left whole.
INSTANTIATE_TEST_SUITE_P(Cases, ShortTime,
                         ::testing::Values(ClockCase{"us_morning", u"h:mm:ss tt", 9, 5, u"9:05 AM"},
                                           ClockCase{"us_midnight", u"h:mm:ss tt", 0, 0, u"12:00 AM"},
                                           ClockCase{"us_noon", u"h:mm:ss tt", 12, 30, u"12:30 PM"},
                                           ClockCase{"us_evening_two_digit_hour", u"hh:mm:ss tt", 21, 7, u"09:07 PM"},
                                           ClockCase{"one_letter_designator", u"h:mm:ss t", 15, 0, u"3:00 P"},
                                           ClockCase{"designator_first", u"tt h:mm:ss", 13, 7, u"PM 1:07"},
                                           ClockCase{"german", u"HH:mm:ss", 9, 5, u"09:05"},
                                           ClockCase{"no_leading_zero", u"H:mm:ss", 9, 5, u"9:05"},
                                           ClockCase{"quoted_literal", u"HH'h'mm", 7, 30, u"07h30"},
                                           ClockCase{"french_canadian_units", u"HH 'h' mm 'min' ss 's'", 9, 5,
                                                     u"09 h 05"},
                                           ClockCase{"without_seconds_already", u"H.mm", 23, 59, u"23.59"}),
                         [](const auto &info) { return std::string(info.param.name); });

// One time, shown by GetTimeFormatW with TIME_NOSECONDS, by a picker given that picture, by the
// title bar and by the Clock's screens (clock_text's short_time, through GetTimeFormatW): the
// same text in every locale the phone knows, on both clocks, and in a locale whose designators
// are empty, where the clocks leave out the blank that GetTimeFormatW keeps.
TEST(ClockText, IsOneTextForTheTitleBarTheClockScreensAndThePickerInEveryLocale) {
    phone::Config config;
    // An afternoon hour tells the two clocks apart: 1:47 against 13:47.
    config.hour = 13;
    config.minute = 47;
    phone::Phone phone(config);
    phone::testing::TestProgram::install(phone.kernel(), IDD_T_PICKERS);
    phone.launch("testprogram");
    const HWND picker = GetDlgItem(phone::testing::TestProgram::dialog(), IDC_T_PICKER_0);
    ASSERT_NE(picker, nullptr);
    phone::Screen screen(phone);
    phone::Locale &locale = phone.kernel().locale();
    int failures = 0;
    // Shows the phone's present time in each of the four ways under the current locale settings,
    // compares them, and returns the title bar's text for the checks at the end.
    auto texts = [&]() {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        WCHAR text[128] = {};
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, text, 128);
        // The locale's picture with its seconds taken out and turned back into text, since the
        // picker takes a format string.
        const std::u16string picture = phone::format_picture(phone::without_seconds(phone::parse_picture(text)));
        GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, text, 128);
        const std::u16string platform = text;
        SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(picture.c_str()));
        SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&now));
        GetWindowTextW(picker, text, 128);
        const std::u16string shown = text;
        screen.update();
        const std::u16string title = screen.bars().clock;
        // An empty designator leaves a blank at the end, as in "1:47 ". The picker must match the
        // untrimmed text, the title bar and the Clock the trimmed one. A text of blanks alone
        // finds no first character and becomes empty.
        const std::size_t first = platform.find_first_not_of(u' '), last = platform.find_last_not_of(u' ');
        const std::u16string trimmed = first == std::u16string::npos ? u"" : platform.substr(first, last + 1 - first);
        // The count goes up only on a mismatch, because && stops before it otherwise. The first 20
        // are reported in full and the rest are just counted for the final check.
        if ((shown != platform || title != trimmed || phone::short_time(now) != trimmed) && ++failures <= 20)
            ADD_FAILURE() << locale.name() << " \"" << phone::to_utf8(picture) << "\": GetTimeFormatW \""
                          << phone::to_utf8(platform) << "\", picker \"" << phone::to_utf8(shown) << "\", title bar \""
                          << phone::to_utf8(title) << "\", Clock \"" << phone::to_utf8(phone::short_time(now)) << "\"";
        return title;
    };
    int32_t count = 0;
    const icu::Locale *available = icu::Locale::getAvailableLocales(count);
    int swept = 0;
    for (int32_t i = 0; i < count; ++i) {
        // ICU lists more names than the phone may have data for; those it does not know are passed
        // over.
        if (!phone::LocaleData::known(available[i].getName())) continue;
        locale.set_locale(available[i].getName());
        // "1" stands for the twenty-four-hour clock. The first round uses the locale's own setting
        // and the second the opposite one, so both clocks are compared.
        const bool own_twenty_four = locale.lookup(LOCALE_USER_DEFAULT, LOCALE_ITIME) == u"1";
        texts();
        locale.set_hour_clock(!own_twenty_four);
        texts();
        ++swept;
    }
    // Without this the test would pass with nothing compared, if the list were empty or no name
    // were known.
    EXPECT_GT(swept, 300) << "ICU lists the locales the phone knows";

    locale.set_locale("en_US");
    // Empty overrides must count as designators that are there but blank; if the title bar fell
    // back on its defaults, it would show "1:47 PM" here.
    locale.set_override(LOCALE_S1159, u"");
    locale.set_override(LOCALE_S2359, u"");
    EXPECT_EQ(texts(), u"1:47");
    locale.set_hour_clock(true);
    EXPECT_EQ(texts(), u"13:47");
    EXPECT_EQ(failures, 0);
}

// A phone at 9:00 with the panel program already in front, so each test begins from the same idle
// state and makes its own screen.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() : phone_(config()) {
        phone_.add_program(phone::testing::panel_program());
        panel_ = phone_.launch("panel");
    }
    // Static because the constructor calls it to build phone_, before any member exists.
    static phone::Config config() {
        phone::Config c;
        c.hour = 9;
        c.minute = 0;
        return c;
    }
    HWND panel() const { return phone_.find_window(u"Panel"); }
    // Looks the window up each time, so it may be called only while the panel is open.
    RECT panel_rect() const { return phone_.window(panel())->rect; }

    phone::Phone phone_;
    phone::Process *panel_ = nullptr;
};

TEST_F(ScreenTest, ComposesTheTitleBarTheWindowAndTheEmptySoftKeyStrip) {
    phone::Screen screen(phone_);
    // The first update has nothing to compare with, so it must report the whole screen, 240 by
    // 320.
    RECT all = screen.update();
    EXPECT_EQ(all.left, 0);
    EXPECT_EQ(all.top, 0);
    EXPECT_EQ(all.right, 240);
    EXPECT_EQ(all.bottom, 320);
    EXPECT_EQ(screen.width(), 240);
    EXPECT_EQ(screen.height(), 320);

    const RECT r = panel_rect();
    EXPECT_EQ(screen.surface().pixel(r.left + 120, r.top + 20), kPanelColors[0]);
    // The title bar covers the top, the window starts below it.
    const int title = phone_.windows().title_bar_height();
    EXPECT_EQ(r.top, title);
    // Neither the panel's colour nor the bare background may show here, which proves that the bar
    // itself was drawn.
    EXPECT_NE(screen.surface().pixel(120, title / 2), kPanelColors[0]);
    EXPECT_NE(screen.surface().pixel(120, title / 2), phone::kScreenBackground);
    EXPECT_EQ(screen.bars().title, u"Panel");
    EXPECT_EQ(screen.bars().clock, u"9:00 AM");
    // The panel has no menu bar: no soft-key bar, the screen shows where no window is.
    EXPECT_FALSE(screen.bars().soft_key_bar());
    EXPECT_EQ(screen.surface().pixel(120, 320 - 3), phone::kScreenBackground);
}

TEST_F(ScreenTest, AnUpdateWithNothingChangedDrawsNothing) {
    phone::Screen screen(phone_);
    screen.update();
    // The counters and the bars are as the first update stored them, so no rectangle is added and
    // the result is all zeros.
    RECT none = screen.update();
    EXPECT_TRUE(IsRectEmpty(&none));
}

TEST_F(ScreenTest, APaintRedrawsOnlyThatWindow) {
    phone::Screen screen(phone_);
    screen.update();
    phone_.press(VK_TACTION);
    RECT dirty = screen.update();
    RECT r = panel_rect();
    // Equality, not containment: a layout change would have given the whole screen, and a changed
    // title or clock would have stretched the box over the title bar.
    EXPECT_TRUE(EqualRect(&dirty, &r)) << dirty.left << "," << dirty.top << "," << dirty.right << "," << dirty.bottom;
    EXPECT_EQ(screen.surface().pixel(r.left + 120, r.top + 20), kPanelColors[1]);
}

TEST_F(ScreenTest, TheTitleFollowsTheForegroundWindowsText) {
    phone::Screen screen(phone_);
    screen.update();
    phone_.type(u"X");
    RECT dirty = screen.update();
    RECT bar = screen.title_bar_rect();
    // Only containment is asked, since a repaint of the panel itself may widen the box.
    EXPECT_TRUE(contains(dirty, bar)) << "the title bar is part of what was drawn";
    EXPECT_EQ(screen.bars().title, u"PanelX");
}

TEST_F(ScreenTest, TheClockMovesWithThePhonesTimeAndLocale) {
    phone::Screen screen(phone_);
    screen.update();
    // 59 seconds stay within the minute of 9:00, so the clock's text is the same and nothing is
    // drawn. Six more minutes lead to 9:06.
    phone_.advance(59'000);
    RECT none = screen.update();
    EXPECT_TRUE(IsRectEmpty(&none)) << "still 9:00";
    phone_.advance(6 * 60'000);
    RECT dirty = screen.update();
    RECT bar = screen.title_bar_rect();
    // No window painted while the time passed, so the changed clock redraws its bar and nothing
    // else.
    EXPECT_TRUE(EqualRect(&dirty, &bar));
    EXPECT_EQ(screen.bars().clock, u"9:06 AM");
    phone_.kernel().locale().set_locale("de_DE");
    // Brings the phone back to idle, as update() expects, before the new locale's clock is read.
    phone_.run();
    screen.update();
    EXPECT_EQ(screen.bars().clock, u"09:06");
}

TEST_F(ScreenTest, AWindowThatGoesUncoversTheScreen) {
    phone::Screen screen(phone_);
    screen.update();
    // Copied before the key closes the panel, because panel_rect() needs the window to exist.
    const RECT r = panel_rect();
    phone_.press(VK_TBACK);
    EXPECT_FALSE(panel_->running);
    RECT dirty = screen.update();
    EXPECT_FALSE(IsRectEmpty(&dirty));
    // The spot that held the panel's colour must show the background again, or the old picture was
    // left standing.
    EXPECT_EQ(screen.surface().pixel(r.left + 120, r.top + 20), phone::kScreenBackground);
    EXPECT_EQ(screen.bars().title, u"");
}

TEST_F(ScreenTest, WritesAPngOfTheScreensSize) {
    phone::Screen screen(phone_);
    const phone::testing::ScratchFolder scratch("screen");
    const auto file = scratch / "shot.png";
    std::string error;
    ASSERT_TRUE(screen.write_png(file, error)) << error;
    // Reads the file back through cairo's own decoder, so that the size and a pixel are checked
    // from what was written and not from the screen's memory.
    cairo_surface_t *png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 240);
    EXPECT_EQ(cairo_image_surface_get_height(png), 320);
    EXPECT_EQ(phone::surface_pixel(png, 120, panel_rect().top + 20), kPanelColors[0]);
    cairo_surface_destroy(png);
    // Output that cannot be written must return false and give a reason that names the file.
    EXPECT_FALSE(screen.write_png("/nonexistent-folder/shot.png", error));
    EXPECT_EQ(error, "cannot write the screenshot /nonexistent-folder/shot.png: No such file or directory");
}

// A full-screen dialog with a menu bar from the tests' own resources.
class SoftKeyBarTest : public ::testing::Test {
protected:
    // Opens the dialog with the menu bar resource `record` names. The ASSERT at the end leaves
    // only this helper and not the test that called it.
    void start(UINT record) {
        phone::testing::TestProgram::install(phone_.kernel(), IDD_T_FRAME,
                                             [record](HWND d, UINT msg, WPARAM, LPARAM) -> INT_PTR {
                                                 if (msg != WM_INITDIALOG) return FALSE;
                                                 SHINITDLGINFO shidi{SHIDIM_FLAGS, d, SHIDIF_SIZEDLGFULLSCREEN};
                                                 SHInitDialog(&shidi);
                                                 SHMENUBARINFO mbi{};
                                                 mbi.cbSize = sizeof(SHMENUBARINFO);
                                                 mbi.hwndParent = d;
                                                 mbi.nToolBarId = record;
                                                 mbi.hInstRes = phone::testing::TestProgram::instance();
                                                 // The result is not looked at, so a record that does
                                                 // not exist leaves the dialog without a bar and
                                                 // start() still succeeds; the last test relies on
                                                 // that.
                                                 SHCreateMenuBar(&mbi);
                                                 return TRUE;
                                             });
        phone_.launch("testprogram");
        ASSERT_NE(phone::testing::TestProgram::dialog(), nullptr);
    }
    // Pixels of the bar's strip that are not the screen's own background.
    int drawn_in_bar(const phone::Screen &screen) const {
        // Each comparison adds 0 or 1. The screen must have been updated first, as the pixels come
        // from its picture.
        int n = 0;
        const RECT bar = screen.soft_key_bar_rect();
        for (int y = bar.top; y < bar.bottom; ++y)
            for (int x = bar.left; x < bar.right; ++x) n += screen.surface().pixel(x, y) != phone::kScreenBackground;
        return n;
    }
    phone::Phone phone_;
};

TEST_F(SoftKeyBarTest, TheBarShowsTheMenuBarsLabels) {
    start(IDR_T_MENUBAR);
    phone::Screen screen(phone_);
    screen.update();
    EXPECT_TRUE(screen.bars().soft_key_bar());
    EXPECT_EQ(screen.bars().keys.left, u"Done");
    EXPECT_EQ(screen.bars().keys.right, u"Menu");
    const RECT bar = screen.soft_key_bar_rect();
    EXPECT_EQ(bar.bottom, 320);
    EXPECT_EQ(bar.top, 320 - phone_.windows().soft_key_bar_height());
    // As many drawn pixels as the strip has, so neither the gradient, the divider nor the labels
    // leave a gap of background.
    EXPECT_EQ(drawn_in_bar(screen), (bar.right - bar.left) * (bar.bottom - bar.top)) << "the bar fills its strip";
    // The labels are drawn: the bar's left and right halves are not one flat colour.
    std::set<COLORREF> left, right;
    // Along one row the gradient is a single colour, and the divider adds one blended colour at
    // column 119 on the left and 120 on the right. That makes two in each half without text, so
    // more than three can only come from the label's smoothed edges.
    for (int x = 0; x < 120; ++x) {
        left.insert(screen.surface().pixel(x, (bar.top + bar.bottom) / 2));
        right.insert(screen.surface().pixel(120 + x, (bar.top + bar.bottom) / 2));
    }
    EXPECT_GT(left.size(), 3u);
    EXPECT_GT(right.size(), 3u);
}

TEST_F(SoftKeyBarTest, AnOpenMenuIsDrawnOverTheDialogAndGoesAgain) {
    start(IDR_T_MENUBAR);
    phone::Screen screen(phone_);
    screen.update();
    // A copy of the pixels is needed, because surface() refers to the live picture that the next
    // update draws into.
    phone::Surface before(240, 320);
    cairo_t *cr = cairo_create(before.get());
    cairo_set_source_surface(cr, screen.surface().get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);

    phone_.press(VK_TSOFT2);
    auto menu = phone_.shell().open_menu();
    ASSERT_FALSE(menu.empty());
    // Taken while the menu is open, since its window is needed to find the rectangle; both
    // comparisons below use it.
    const RECT popup = phone_.window(menu[0].window)->rect;
    RECT dirty = screen.update();
    // The update may cover more than the popup, so it is only asked to contain it.
    EXPECT_TRUE(contains(dirty, popup));
    int changed = 0;
    for (int y = popup.top; y < popup.bottom; ++y)
        for (int x = popup.left; x < popup.right; ++x) changed += screen.surface().pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(changed, 0) << "the menu shows";

    phone_.press(VK_TBACK);
    ASSERT_TRUE(phone_.shell().open_menu().empty());
    screen.update();
    // Compares each pixel the popup covered with the copy, and stops at the first that differs so
    // that one fault does not print thousands of lines.
    for (int y = popup.top; y < popup.bottom; ++y)
        for (int x = popup.left; x < popup.right; ++x)
            ASSERT_EQ(screen.surface().pixel(x, y), before.pixel(x, y)) << x << "," << y << ": the dialog is back";
}

TEST_F(SoftKeyBarTest, ADialogWithoutAMenuBarLeavesTheStripToTheScreen) {
    start(4321);  // no such record: no bar
    phone::Screen screen(phone_);
    screen.update();
    EXPECT_FALSE(screen.bars().soft_key_bar());
    // The full-screen dialog ends above the strip, and nothing is drawn over it.
    EXPECT_EQ(drawn_in_bar(screen), 0);
}

}  // namespace
