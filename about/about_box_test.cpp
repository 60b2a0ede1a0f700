// The About box on the phone: its texts and images, the two links and the programs they
// start, the focus outline, the landscape layout, and how it ends.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "about/about_box.h"
#include "app/shared_resources.h"
#include "phone/device/phone.h"
#include "phone/gdi/surface.h"
#include "phone/kernel/utf.h"
#include "phone/shell/shell.h"
#include "phone/testing/case_name.h"
#include "phone/testing/log_capture.h"
#include "phone/user/window_manager.h"
#include "res/resource.h"
#include "tools/alarms_program.h"
#include "phone/testing/host_window.h"

namespace {

using phone::testing::LogCapture;

// Stays empty while the box is open, because ProbeMain assigns it only after the modal call has
// returned. So has_value() being false is how the tests see that the box has not ended. In the
// "open" mode it stays empty to the end, since OpenAboutBox drops the result.
std::optional<INT_PTR> g_result;  // what the box ended with, once it has

// Closing the owner is what ends the probe: the quit message makes GetMessageW return 0, and
// ProbeMain goes on to free its fonts and return. Tests that look at the exit event have to close
// this window first.
LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(h, m, w, l);
}

// Stands for the alarm screen: sets up what the main window would, shows a window that
// owns the box, runs the box from the program's template 201 and stays until its window
// is closed.
int ProbeMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdline, int) {
    // These globals have to be filled before the box opens: OpenAboutBox looks for its template in
    // AppInstance, LayoutAboutBox compares OsVersion's major number with 5, and SetFonts hands the
    // shared fonts to the controls during WM_INITDIALOG.
    AppInstance = inst;
    // GetVersionExW requires the structure's size to be filled in beforehand; without it the call
    // fails and the version is not set.
    OsVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    GetVersionExW(&OsVersion);
    CreateSharedFonts();
    HWND owner =
        phone::testing::create_host_window(inst, {.class_name = u"AboutOwner",
                                                  .proc = OwnerProc,
                                                  .style = WS_VISIBLE,
                                                  .x = CW_USEDEFAULT,
                                                  .y = CW_USEDEFAULT,
                                                  .width = CW_USEDEFAULT,
                                                  .height = CW_USEDEFAULT,
                                                  .title = u"owner",
                                                  .background = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG)});
    // Two ways into the same dialog. The command line "open" takes the program's own route through
    // OpenAboutBox; with anything else the probe runs the template itself, so that it can keep the
    // value that EndDialog was given.
    if (std::u16string(cmdline) == u"open") {
        OpenAboutBox(owner);  // as the alarm screen does
    } else {
        HRSRC found = FindResourceW(inst, MAKEINTRESOURCE(IDD_ABOUT), RT_DIALOG);
        HGLOBAL loaded = LoadResource(inst, found);
        g_result = DialogBoxIndirectParamW(inst, (LPCDLGTEMPLATE)loaded, owner, AboutBoxProc, 0);
    }
    // Keeps the owner alive after the box has ended, so that a test can still check that it is
    // back in front and enabled.
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0)) DispatchMessageW(&msg);
    DeleteSharedFonts();
    return 0;
}

// LayoutAboutBox rearranges the controls when width is greater than height and os_major is 5 or
// more: {320, 240, 5} is rearranged, while {240, 320, 5} and {320, 240, 4} keep the template's
// layout.
struct Screen {
    int width, height;
    unsigned os_major;
};
void PrintTo(const Screen &s, std::ostream *os) { *os << s.width << "x" << s.height << " version " << s.os_major; }

// The faults are in force from the phone's start, which a failure during the box's initialisation
// needs. A fault that should begin later, with the box already open, is set on the kernel instead.
phone::Config config_of(Screen s, std::set<std::string> faults = {}) {
    phone::Config c;
    c.screen_width = s.width;
    c.screen_height = s.height;
    c.os_major = s.os_major;
    c.faults = std::move(faults);
    return c;
}

// A phone with the box open.
struct AboutBox {
    // The order of these members matters: they are initialised from top to bottom, and log needs
    // the kernel of a phone that already exists. They are destroyed in reverse, so log goes before
    // the phone it listens to.
    phone::Phone phone;
    LogCapture log{phone.kernel()};
    phone::Process *probe = nullptr;
    HWND dlg = nullptr;

    explicit AboutBox(Screen screen = {240, 320, 5}, std::u16string how = u"", std::set<std::string> faults = {})
        : phone(config_of(screen, std::move(faults))) {
        // Emptied before the launch, not after it: a box whose frame cannot be set up ends while
        // launch is still running, and its result must survive. Without the reset, a result from
        // an earlier test would look like this box's.
        g_result.reset();
        phone.add_program({"aboutprobe", &ProbeMain, velun_alarms_res, velun_alarms_res_size});
        probe = phone.launch("aboutprobe", how);
        // #32770 is the window class of Win32 dialogs. The result is null if the box has already
        // closed by the time launch returns, so a test that expects an open box should check dlg
        // before using it.
        dlg = phone.find_window(u"#32770");
    }
    // Runs before the members are destroyed, so the kernel is still there to be powered off while
    // a probe may be waiting in its message loop.
    ~AboutBox() { phone.kernel().power_off(100); }

    HWND item(int id) const { return GetDlgItem(dlg, id); }
    // A control's window rectangle relative to the dialog's.
    RECT place_of(HWND h) const {
        // Both rectangles come in screen coordinates, and subtracting the dialog's corner makes
        // them comparable with template_place. With the dialog's top at 26 and the control's at
        // 66, the control's top becomes 40.
        RECT d, c;
        GetWindowRect(dlg, &d);
        GetWindowRect(h, &c);
        OffsetRect(&c, -d.left, -d.top);
        return c;
    }
    // Where the template puts a control, in pixels: the dialog manager converts its place
    // and its size apart.
    RECT template_place(int x, int y, int cx, int cy) const {
        // The size travels in the right and bottom fields, so MapDialogRect rounds it separately
        // from the position. With a horizontal base unit of 6, x 7 becomes 11 and cx 99 becomes
        // 149, which puts the right edge at 160; mapping the edge 7 + 99 in one go would give 159,
        // one pixel off the real control.
        RECT r{x, y, cx, cy};
        MapDialogRect(dlg, &r);
        return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
    }
    cairo_surface_t *surface() const { return phone.window(dlg)->surface; }
    COLORREF pixel(int x, int y) const { return phone::surface_pixel(surface(), x, y); }
    // How many pixels of LinkColor a row or column of the dialog's surface has between a
    // and b.
    int link_pixels_in_column(int x, int a, int b) const {
        // The end b is left out, as in a RECT, so top and bottom can be passed as they are. Each
        // comparison adds 0 or 1, and a pixel has to match LinkColor exactly to count.
        int n = 0;
        for (int y = a; y < b; ++y) n += pixel(x, y) == LinkColor;
        return n;
    }
    int link_pixels_in_row(int y, int a, int b) const {
        int n = 0;
        for (int x = a; x < b; ++x) n += pixel(x, y) == LinkColor;
        return n;
    }
    // A start that failed is logged as well, so finding an event here does not mean that the
    // program ran; its "ok" value tells that.
    std::vector<phone::testing::LoggedEvent> starts_of(const std::string &program) const {
        std::vector<phone::testing::LoggedEvent> out;
        for (auto &e : log.of("start"))
            if (e.str("program") == program) out.push_back(e);
        return out;
    }
};

TEST(AboutBoxTest, OpensFullScreenWithItsTitleVersionLineAndTexts) {
    AboutBox box;
    ASSERT_NE(box.dlg, nullptr);
    EXPECT_TRUE(box.probe->running);
    EXPECT_EQ(box.phone.foreground(), box.dlg);
    EXPECT_EQ(box.phone.text_of(box.dlg), u"About");
    EXPECT_EQ(box.phone.text_of(box.item(IDC_ABOUT_VERSION)), u"Version 1.30");
    EXPECT_EQ(box.phone.text_of(box.item(IDC_ABOUT_DESCRIPTION)), u"Alarms management for SmartPhone Windows Mobile.");
    EXPECT_EQ(box.phone.text_of(box.item(IDC_ABOUT_HELP_LABEL)), u"Help and support:");
    // Only the line break is checked, so the notice can be reworded without touching this test as
    // long as it keeps two lines.
    std::u16string notice = box.phone.text_of(box.item(IDC_ABOUT_NOTICE));
    EXPECT_NE(notice.find(u"\r\n"), std::u16string::npos) << "two lines";
    EXPECT_EQ(box.phone.text_of(box.item(IDC_ABOUT_MAIL_LINK)), u"") << "the box draws the addresses itself";
    EXPECT_EQ(box.phone.text_of(box.item(IDC_ABOUT_WEB_LINK)), u"");

    RECT d;
    GetWindowRect(box.dlg, &d);
    RECT work = box.phone.windows().work_area();
    EXPECT_EQ(d.right - d.left, work.right - work.left);
    EXPECT_EQ(d.bottom - d.top, work.bottom - work.top);
}

// The handles themselves are compared, with the globals that CreateSharedFonts filled in the
// probe. For the two links the font matters twice over: DrawLink selects none and relies on the
// one the control was given.
TEST(AboutBoxTest, EachControlHasItsFont) {
    AboutBox box;
    struct Case {
        int id;
        HFONT font;
    };
    for (Case c : {Case{IDC_ABOUT_VERSION, BoldFont}, Case{IDC_ABOUT_DESCRIPTION, NormalFont},
                   Case{IDC_ABOUT_HELP_LABEL, NormalFont}, Case{IDC_ABOUT_MAIL_LINK, LinkFont},
                   Case{IDC_ABOUT_NOTICE, NormalFont}, Case{IDC_ABOUT_WEB_LINK, LinkFont}}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(box.item(c.id), WM_GETFONT, 0, 0)), c.font) << c.id;
    }
}

TEST(AboutBoxTest, TheIconAndLogoShowAtTheirOwnSizesAndTheIconHasTheFocus) {
    AboutBox box;
    // The icon and the logo share the ID 0xFFFF, so GetDlgItem cannot tell them apart. They are
    // reached by their place among the children instead: the icon has to stay first in the
    // template and the logo second.
    HWND icon = GetWindow(box.dlg, GW_CHILD);
    HWND logo = GetWindow(icon, GW_HWNDNEXT);
    ASSERT_EQ(box.phone.class_of(icon), u"STATIC");
    EXPECT_EQ(GetDlgCtrlID(icon), 0xFFFF);
    EXPECT_EQ(GetDlgCtrlID(logo), 0xFFFF);
    RECT i = box.place_of(icon), l = box.place_of(logo);
    const int icon_side = GetSystemMetrics(SM_CXICON);
    EXPECT_EQ(i.right - i.left, icon_side);
    EXPECT_EQ(i.bottom - i.top, icon_side);
    EXPECT_EQ(l.right - l.left, 101);
    EXPECT_EQ(l.bottom - l.top, 19);
    EXPECT_EQ(box.phone.focus(), icon) << "the first tab stop";
    // The logo's band is the dark blue, drawn where the template puts the logo.
    EXPECT_EQ(box.pixel(l.left + 50, l.top + 1), LinkColor);
}

// Which program the action key starts, after some Down presses from the icon.
struct LinkCase {
    const char *name;
    int downs;
    const char *program;  // null: none
    std::u16string cmdline;
};
void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.name; }

class LinkActivation : public ::testing::TestWithParam<LinkCase> {};

// The action key reaches the box as IDOK, and ActivateFocusedLink chooses the program by comparing
// the focus with the two links. With the icon focused neither comparison holds, so nothing starts.
TEST_P(LinkActivation, TheActionKeyStartsTheFocusedLinksProgramAndTheBoxStaysOpen) {
    const LinkCase &c = GetParam();
    AboutBox box;
    for (int i = 0; i < c.downs; ++i) box.phone.press(VK_DOWN);
    box.phone.press(VK_RETURN);
    std::vector<std::string> started;
    // The capture was already listening when the probe itself was launched, so that start is in
    // the log too and has to be left out.
    for (auto &e : box.log.of("start"))
        if (e.str("program") != "aboutprobe") started.push_back(e.str("program"));
    if (!c.program) {
        // front() is evaluated only when the expectation fails, and then the list has at least one
        // entry.
        EXPECT_TRUE(started.empty()) << started.front();
    } else {
        // Comparing the whole list also catches a second start from one key press, and stopping
        // here on a mismatch keeps the [0] below from reading an empty list.
        ASSERT_EQ(started, std::vector<std::string>{c.program});
        auto start = box.starts_of(c.program)[0];
        EXPECT_EQ(start.str("cmdline"), phone::to_utf8(c.cmdline));
        EXPECT_TRUE(start.num("ok"));
        phone::Process *p = box.phone.process(c.program);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->running) << "it shows what it was started with";
        EXPECT_EQ(box.phone.class_of(box.phone.foreground()), phone::to_utf16(c.program));
    }
    EXPECT_TRUE(IsWindow(box.dlg));
    EXPECT_FALSE(g_result.has_value());
    EXPECT_EQ(box.phone.kernel().handle_count(box.probe->pid), 0u) << "the start's handles are closed";
}

// The tab stops form a ring of three: icon, mail link, web link. The third Down therefore lands on
// the icon again, where the action key has nothing to start.
INSTANTIATE_TEST_SUITE_P(Focus, LinkActivation,
                         ::testing::Values(LinkCase{"icon", 0, nullptr, u""},
                                           LinkCase{"mail", 1, "tmail",
                                                    u"-to \"support@velun.example\" -subject \"Velun Alarms 1.30\""},
                                           LinkCase{"web", 2, "iexplore", u"http://www.velun.example"},
                                           LinkCase{"icon_again", 3, nullptr, u""}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AboutBoxTest, BackFromTheStartedProgramReturnsToTheBox) {
    AboutBox box;
    box.phone.press({VK_DOWN, VK_RETURN});
    ASSERT_EQ(box.phone.class_of(box.phone.foreground()), u"tmail");
    box.phone.press(VK_ESCAPE);
    EXPECT_EQ(box.phone.exit_code(box.phone.process("tmail")), 0);
    EXPECT_EQ(box.phone.foreground(), box.dlg);
    EXPECT_EQ(box.phone.focus(), box.item(IDC_ABOUT_MAIL_LINK)) << "the link keeps the focus";
    EXPECT_FALSE(g_result.has_value());
}

TEST(AboutBoxTest, AProgramThatCannotStartIsPassedOver) {
    AboutBox box;
    // Set once the box is open, and for this one program. The failed start must leave the box as
    // it was: in front, without a result and with no handle held by the probe.
    box.phone.kernel().set_fault("start:iexplore", true);
    box.phone.press({VK_DOWN, VK_DOWN, VK_RETURN});
    auto starts = box.starts_of("iexplore");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_FALSE(starts[0].num("ok"));
    EXPECT_EQ(box.phone.foreground(), box.dlg);
    EXPECT_FALSE(g_result.has_value());
    EXPECT_EQ(box.phone.kernel().handle_count(box.probe->pid), 0u);
}

// On a landscape screen, where the links are centred and wholly on the screen; the box
// scrolls each link into view as it gets the focus.
TEST(AboutBoxTest, TheFocusedLinkHasADashedFrameOnePixelInsideItsRightAndBottom) {
    AboutBox box({320, 240, 5});
    box.phone.press(VK_DOWN);
    ASSERT_EQ(box.phone.focus(), box.item(IDC_ABOUT_MAIL_LINK));
    RECT m = box.place_of(box.item(IDC_ABOUT_MAIL_LINK));
    RECT client;
    GetClientRect(box.dlg, &client);
    // The counts below read pixels from the dialog's surface, so they mean something only if the
    // link lies wholly inside it. These checks stop the test before it measures a link that is
    // partly out of view.
    ASSERT_GE(m.top, 0);
    ASSERT_LE(m.bottom, client.bottom) << "scrolled into view";
    ASSERT_LE(m.right, client.right);
    const int height = m.bottom - m.top, width = m.right - m.left;

    // A RECT's right and bottom lie just past the item, so its last column is right - 1. For an
    // item from 100 to 200 the frame's right side is drawn at 199, and column 200, checked further
    // down, must have no link pixel.
    int right = box.link_pixels_in_column(m.right - 1, m.top, m.bottom);
    int bottom = box.link_pixels_in_row(m.bottom - 1, m.left, m.right);
    EXPECT_GT(right, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_LT(right, height) << "dashed, not solid";
    EXPECT_LT(bottom, width) << "dashed, not solid";
    EXPECT_GT(box.link_pixels_in_row(m.top, m.left, m.right), 0) << "the top side on the item's first row";
    EXPECT_GT(box.link_pixels_in_column(m.left, m.top, m.bottom), 0) << "the left side on its first column";
    EXPECT_EQ(box.link_pixels_in_column(m.right, m.top, m.bottom), 0) << "nothing outside the item";
    EXPECT_EQ(box.link_pixels_in_row(m.bottom, m.left, m.right), 0);
    int text = 0;
    // The frame's four sides are left out of this sum by one pixel each way, so what it counts is
    // the address alone.
    for (int y = m.top + 1; y < m.bottom - 1; ++y) text += box.link_pixels_in_row(y, m.left + 1, m.right - 1);
    EXPECT_GT(text, 0) << "the address in the link colour";

    // The frame follows the focus; the link without it draws only its text.
    box.phone.press(VK_DOWN);
    ASSERT_EQ(box.phone.focus(), box.item(IDC_ABOUT_WEB_LINK));
    // Measured again, because giving the web link the focus may have scrolled the box and moved
    // both links.
    m = box.place_of(box.item(IDC_ABOUT_MAIL_LINK));
    RECT w = box.place_of(box.item(IDC_ABOUT_WEB_LINK));
    ASSERT_GE(m.top, 0);
    ASSERT_LE(w.bottom, client.bottom);
    EXPECT_EQ(box.link_pixels_in_column(m.right - 1, m.top, m.bottom), 0);
    EXPECT_EQ(box.link_pixels_in_row(m.top, m.left, m.right), 0);
    EXPECT_EQ(box.link_pixels_in_row(m.bottom - 1, m.left, m.right), 0);
    text = 0;
    for (int y = m.top + 1; y < m.bottom - 1; ++y) text += box.link_pixels_in_row(y, m.left + 1, m.right - 1);
    EXPECT_GT(text, 0) << "the unfocused link keeps its text";
    EXPECT_GT(box.link_pixels_in_column(w.right - 1, w.top, w.bottom), 0);
    EXPECT_GT(box.link_pixels_in_row(w.bottom - 1, w.left, w.right), 0);
}

TEST(AboutBoxTest, NoPenIsLeftAfterManyFocusChanges) {
    AboutBox box;
    std::size_t before = box.phone.gdi_objects(box.probe->pid);
    // Of the 30 presses, those with i equal to 6, 13, 20 and 27 go up and the other 26 go down.
    // DrawFocusOutline creates a pen each time it draws, so one that was not deleted would raise
    // the count above its starting value.
    for (int i = 0; i < 30; ++i) box.phone.press(i % 7 == 6 ? VK_UP : VK_DOWN);
    EXPECT_EQ(box.phone.gdi_objects(box.probe->pid), before);
}

// Where the controls of the template stand, by their template places.
struct Placed {
    // In dialog units, as in the resource script; template_place turns them into pixels for the
    // screen under test.
    int id, x, y, cx, cy;
};
// A copy of the template's numbers, to be changed together with it. The icon and the logo are
// absent, as their shared ID could not be used to look them up.
constexpr Placed kTemplate[] = {
    {IDC_ABOUT_VERSION, 60, 16, 75, 8},   {IDC_ABOUT_DESCRIPTION, 7, 25, 99, 20}, {IDC_ABOUT_HELP_LABEL, 7, 80, 99, 8},
    {IDC_ABOUT_MAIL_LINK, 15, 88, 83, 9}, {IDC_ABOUT_NOTICE, 7, 102, 99, 16},     {IDC_ABOUT_WEB_LINK, 16, 118, 81, 9},
};

class LayoutUnchanged : public ::testing::TestWithParam<Screen> {};

// The cases cover both early returns of LayoutAboutBox: versions 3 and 4 on a landscape screen,
// and versions 5 and 6 on screens that are not wider than tall. The square 240x240 belongs to the
// second group because the comparison there includes equality.
TEST_P(LayoutUnchanged, EveryControlStaysWhereTheTemplatePutsIt) {
    AboutBox box(GetParam());
    ASSERT_NE(box.dlg, nullptr);
    for (const Placed &p : kTemplate) {
        SCOPED_TRACE(p.id);
        RECT want = box.template_place(p.x, p.y, p.cx, p.cy);
        RECT got = box.place_of(box.item(p.id));
        EXPECT_TRUE(EqualRect(&want, &got))
            << got.left << "," << got.top << " " << got.right - got.left << "x" << got.bottom - got.top;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutUnchanged,
                         ::testing::Values(Screen{320, 240, 4}, Screen{320, 240, 3}, Screen{240, 320, 5},
                                           Screen{240, 240, 5}, Screen{176, 220, 6}),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // text from PrintTo, with its spaces, would not do. The first case
                             // becomes 320x240_v4.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_v" +
                                    std::to_string(info.param.os_major);
                         });

class LandscapeLayout : public ::testing::TestWithParam<unsigned> {};

TEST_P(LandscapeLayout, TextsAndLinksAreCentredInTheUsableWidthAndTheDescriptionStretched) {
    AboutBox box({320, 240, GetParam()});
    ASSERT_NE(box.dlg, nullptr);
    RECT d;
    GetWindowRect(box.dlg, &d);
    const int usable = d.right - d.left - GetSystemMetrics(SM_CXVSCROLL);
    // The dialog's 320 pixels less a scroll bar of 20. If this fails, the phone's metrics have
    // changed and the positions below would mislead.
    ASSERT_EQ(usable, 300);
    for (const Placed &p : kTemplate) {
        SCOPED_TRACE(p.id);
        RECT want = box.template_place(p.x, p.y, p.cx, p.cy);
        const int w = want.right - want.left;
        // Three outcomes: the description keeps its left edge and now ends at 300 - 10 = 290, the
        // version line is not touched by LayoutAboutBox, and the other four are centred.
        if (p.id == IDC_ABOUT_DESCRIPTION) {
            want.right = usable - 10;  // its left edge stays; it ends 10 pixels short
        } else if (p.id != IDC_ABOUT_VERSION) {
            // Halved separately, as CentreControl does it. For a width of 149 the left edge is 150
            // - 74 = 76, whereas (300 - 149) / 2 would give 75.
            OffsetRect(&want, usable / 2 - w / 2 - want.left, 0);
        }
        RECT got = box.place_of(box.item(p.id));
        EXPECT_TRUE(EqualRect(&want, &got))
            << got.left << "," << got.top << " " << got.right - got.left << "x" << got.bottom - got.top;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, LandscapeLayout, ::testing::Values(5u, 6u),
                         [](const ::testing::TestParamInfo<unsigned> &i) {
                             return "version_" + std::to_string(i.param);
                         });

// CentreControl and StretchControl on a window of their own, with a dialog rectangle the
// probe makes up: the halvings truncate, tops stay relative to the dialog.
struct MoveCase {
    // The expected values follow from the two widths. For 320 and 101, centring gives (320 - 20) /
    // 2 - 101 / 2 = 150 - 50 = 100, and stretching from the left edge 14 gives 300 - 14 - 10 =
    // 276. The control's own width has no part in the second.
    int dialog_width, control_width;
    int centred_left;     // expected left edge after CentreControl
    int stretched_width;  // expected width after StretchControl with a margin of 10
};
void PrintTo(const MoveCase &c, std::ostream *os) {
    *os << "dialog " << c.dialog_width << ", control " << c.control_width;
}
// Filled by MoverMain with the centred control first and the stretched one second, relative to the
// dialog. The test empties it before each launch, or the entries of the case before would be read
// again.
std::vector<RECT> g_moved;

int MoverMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdline, int) {
    int dialog_width = 0, control_width = 0;
    std::string line = phone::to_utf8(cmdline);
    std::sscanf(line.c_str(), "%d %d", &dialog_width, &control_width);
    // The popup stands 26 pixels down so that a mix-up of screen and dialog coordinates shows: a
    // control at 40 would then end up at 66. It has no caption or border, so its children's
    // coordinates count from the same corner as its window rectangle.
    HWND top = phone::testing::create_host_window(
        inst, {.class_name = u"Mover", .style = WS_POPUP, .y = 26, .width = dialog_width, .height = 200});
    RECT dialog_rect;
    GetWindowRect(top, &dialog_rect);
    HWND centred = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 14, 40, control_width, 12, top, NULL, inst, NULL);
    HWND stretched = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 14, 60, control_width, 12, top, NULL, inst, NULL);
    CentreControl(&dialog_rect, centred);
    StretchControl(&dialog_rect, stretched, 10);
    for (HWND h : {centred, stretched}) {
        RECT r;
        GetWindowRect(h, &r);
        OffsetRect(&r, -dialog_rect.left, -dialog_rect.top);
        g_moved.push_back(r);
    }
    return 0;
}

class ControlMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ControlMoves, CentreAndStretchInTheUsableWidth) {
    const MoveCase &c = GetParam();
    g_moved.clear();
    phone::Phone phone;
    phone.add_program({"mover", &MoverMain});
    phone.launch("mover", phone::to_utf16(std::to_string(c.dialog_width) + " " + std::to_string(c.control_width)));
    ASSERT_EQ(g_moved.size(), 2u);
    RECT centred = g_moved[0], stretched = g_moved[1];
    EXPECT_EQ(centred.left, c.centred_left);
    EXPECT_EQ(centred.right - centred.left, c.control_width);
    EXPECT_EQ(centred.top, 40);
    EXPECT_EQ(centred.bottom - centred.top, 12);
    EXPECT_EQ(stretched.left, 14);
    EXPECT_EQ(stretched.right - stretched.left, c.stretched_width);
    EXPECT_EQ(stretched.top, 60);
    EXPECT_EQ(stretched.bottom - stretched.top, 12);
}

// The scroll bar is 20 pixels wide at the phone's 131 dpi.
INSTANTIATE_TEST_SUITE_P(Widths, ControlMoves,
                         ::testing::Values(MoveCase{320, 101, 100, 276},  // 150 - 50
                                           MoveCase{321, 100, 100, 277},  // 150 - 50
                                           MoveCase{319, 1, 149, 275},    // 149 - 0
                                           MoveCase{240, 207, 7, 196}),   // 110 - 103
                         [](const ::testing::TestParamInfo<MoveCase> &i) {
                             return "dialog_" + std::to_string(i.param.dialog_width) + "_control_" +
                                    std::to_string(i.param.control_width);
                         });

// How the box ends: its result, and the owner back in front.
struct EndCase {
    const char *name;
    // WM_KEYDOWN marks a case that presses the key in wparam on the phone; other messages are
    // posted to the box with wparam as it stands.
    UINT message;
    WPARAM wparam;
    INT_PTR result;
};
void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }

class Ending : public ::testing::TestWithParam<EndCase> {};

TEST_P(Ending, CancelEndsWithOneAndACloseRequestWithZero) {
    const EndCase &c = GetParam();
    AboutBox box;
    ASSERT_NE(box.dlg, nullptr);
    if (c.message == WM_KEYDOWN) {
        box.phone.press(static_cast<BYTE>(c.wparam));
    } else {
        // A posted message only waits in the queue until the phone runs, so the box would still be
        // open without the run() that follows.
        PostMessageW(box.dlg, c.message, c.wparam, 0);
        box.phone.run();
    }
    ASSERT_TRUE(g_result.has_value());
    EXPECT_EQ(*g_result, c.result);
    EXPECT_FALSE(IsWindow(box.dlg));
    EXPECT_EQ(box.phone.text_of(box.phone.foreground()), u"owner");
    EXPECT_TRUE(box.starts_of("tmail").empty() && box.starts_of("iexplore").empty());
}

// The first four arrive as IDM_CANCEL or IDCANCEL, which share one branch of AboutBoxProc and end
// with 1. WM_CLOSE has a branch of its own and ends with 0.
INSTANTIATE_TEST_SUITE_P(Ways, Ending,
                         ::testing::Values(EndCase{"soft_key", WM_KEYDOWN, VK_TSOFT1, 1},
                                           EndCase{"soft_key_command", WM_COMMAND, IDM_CANCEL, 1},
                                           EndCase{"cancel", WM_COMMAND, IDCANCEL, 1},
                                           EndCase{"back", WM_KEYDOWN, VK_ESCAPE, 1},
                                           EndCase{"close_request", WM_CLOSE, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AboutBoxTest, ItsOnlySoftKeyIsCancel) {
    AboutBox box;
    phone::Shell::SoftKeys keys = box.phone.shell().soft_keys();
    EXPECT_EQ(keys.left, u"Cancel");
    EXPECT_TRUE(keys.left_enabled);
    EXPECT_EQ(keys.right, u"");
    box.phone.press(VK_TSOFT2);
    EXPECT_FALSE(g_result.has_value()) << "the other soft key has nothing to do";
}

// Volume and Record lose their platform actions while the box is open and have them
// again on the window below once it has closed.
TEST(AboutBoxTest, VolumeAndRecordKeysDoNothingWhileTheBoxIsOpen) {
    AboutBox box;
    const phone::Shell &shell = box.phone.shell();
    const int volume = shell.volume();
    // Three steps up and one down would leave the volume changed by two if the keys still worked,
    // so the presses cannot cancel each other out.
    box.phone.press({VK_TVOLUMEUP, VK_TVOLUMEUP, VK_TVOLUMEDOWN, VK_TVOLUMEUP, VK_TRECORD});
    EXPECT_EQ(shell.volume(), volume);
    EXPECT_TRUE(box.log.of("record").empty());
    EXPECT_EQ(box.log.of("hotkey").size(), 5u) << "each press reaches the box, which ignores it";
    EXPECT_TRUE(IsWindow(box.dlg));
    EXPECT_FALSE(g_result.has_value());

    box.phone.press(VK_TSOFT1);
    // An empty optional is not equal to 1, so this also fails if the box is still open.
    ASSERT_EQ(g_result, 1);
    box.phone.press({VK_TVOLUMEUP, VK_TVOLUMEUP, VK_TRECORD});
    EXPECT_EQ(shell.volume(), volume + 2);
    EXPECT_EQ(box.log.of("record").size(), 1u);
}

// The result is not available on this route, so the end of the box is read from the windows: the
// dialog is gone, and the owner is enabled and in front again.
TEST(AboutBoxTest, OpenAboutBoxRunsTheBoxOverItsOwnerUntilItEnds) {
    AboutBox box({240, 320, 5}, u"open");
    ASSERT_NE(box.dlg, nullptr);
    HWND owner = box.phone.find_window(u"AboutOwner");
    EXPECT_EQ(box.phone.text_of(box.dlg), u"About");
    EXPECT_EQ(box.phone.window(box.dlg)->owner, owner);
    EXPECT_FALSE(IsWindowEnabled(owner)) << "modal";
    box.phone.press(VK_TSOFT1);
    EXPECT_FALSE(IsWindow(box.dlg));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(box.phone.foreground(), owner);
}

// Each fault gets a phone of its own. InitAboutBox still sets its texts and fonts after the frame
// has ended the dialog, and the box closes when WM_INITDIALOG returns, so launch comes back with
// no dialog to find but with a result.
TEST(AboutBoxTest, AFrameThatCannotBeSetUpEndsTheBoxWithMinusOne) {
    for (const char *fault : {"SHInitDialog", "SHCreateMenuBar"}) {
        SCOPED_TRACE(fault);
        AboutBox box({240, 320, 5}, u"", {fault});
        EXPECT_EQ(box.dlg, nullptr) << "closed once its initialisation returned";
        ASSERT_TRUE(g_result.has_value());
        EXPECT_EQ(*g_result, -1);
        EXPECT_EQ(box.phone.text_of(box.phone.foreground()), u"owner");
        // The probe is still in its owner's loop here. It has to end before the log holds an exit
        // event with the number of GDI objects left over.
        PostMessageW(box.phone.find_window(u"AboutOwner"), WM_CLOSE, 0, 0);
        box.phone.run();
        EXPECT_EQ(box.log.of("exit").back().num("gdi"), 0);
    }
}

TEST(AboutBoxTest, OtherCommandsAndHotKeysLeaveItOpen) {
    AboutBox box;
    PostMessageW(box.dlg, WM_COMMAND, MAKEWPARAM(IDM_ABOUT, 0), 0);
    // This ID is 2 + 1000 = 1002, close to no command the box knows; it falls through to the FALSE
    // at the end of the WM_COMMAND branch.
    PostMessageW(box.dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL + 1000, 0), 0);
    PostMessageW(box.dlg, WM_HOTKEY, 0, MAKELPARAM(0, VK_TBACK));
    box.phone.run();
    EXPECT_TRUE(IsWindow(box.dlg));
    EXPECT_FALSE(g_result.has_value());
}

TEST(AboutBoxTest, NothingIsLeftWhenTheProgramEnds) {
    AboutBox box;
    // Moves the focus over the links first, so that outlines have been drawn and their pens are
    // part of what is counted at the end.
    box.phone.press({VK_DOWN, VK_DOWN, VK_UP});
    PostMessageW(box.dlg, WM_CLOSE, 0, 0);
    box.phone.run();
    // The box must have ended before this close can finish the program: ProbeMain reaches the
    // owner's own message loop, and after it DeleteSharedFonts, only once the modal call has
    // returned.
    PostMessageW(box.phone.find_window(u"AboutOwner"), WM_CLOSE, 0, 0);
    box.phone.run();
    EXPECT_EQ(box.phone.exit_code(box.probe), 0);
    auto exits = box.log.of("exit");
    ASSERT_FALSE(exits.empty());
    EXPECT_EQ(exits.back().num("gdi"), 0);
    EXPECT_EQ(exits.back().num("handles"), 0);
}

}  // namespace
