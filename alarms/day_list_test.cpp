// The day lists on a dialog like the alarm screen's: masks through both modes, the
// messages a fill sends, the day names from real locales and overrides, the control IDs
// that name a slot, and the round trip through the full-screen list with the keys.
#include "alarms/day_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alarms/alarm_ids.h"
#include "app/shared_resources.h"
#include "phone/controls/controls.h"
#include "phone/gdi/surface.h"
#include "phone/kernel/locale.h"
#include "phone/testing/case_name.h"
#include "phone/testing/dialog_host.h"
#include "phone/testing/message_sequence.h"
#include "phone/user/journal.h"
#include "tools/alarms_program.h"

namespace {

using phone::JournalEntry;
using phone::testing::DialogHost;
using phone::testing::DialogItem;
using phone::testing::ExpectedMessage;
using phone::testing::kAnyLParam;

}  // namespace

namespace phone {
void PrintTo(const JournalEntry &e, std::ostream *os) {
    *os << "{" << e.hwnd << " msg 0x" << std::hex << e.message << std::dec << " wp " << e.wparam << " lp " << e.lparam
        << (e.posted ? " posted}" : "}");
}
}  // namespace phone

namespace {

int ListId(int slot) { return ALARM_CONTROL_ID(slot, IDC_ALARM_DAYS); }
int SpinId(int slot) { return ALARM_CONTROL_ID(slot, IDC_ALARM_DAYS_SPIN); }

// The days each slot shows when the dialog opens.
std::array<DayMask, 3> g_stored;

// What the alarm screen does with the day lists, and a way in for the test (WM_APP:
// FillDayList with the slot in wParam, the mask in bits 0-7 and the mode from bit 8).
INT_PTR CALLBACK DayDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            AppInstance = GetModuleHandleW(nullptr);  // the host carries the program's strings
            for (int slot = 0; slot < 3; slot++) {
                DayListMode[slot] = DLM_EXPANDED;
                FillDayList(dlg, slot, g_stored[static_cast<std::size_t>(slot)], DLM_COMPACT);
            }
            return TRUE;
        case WM_NOTIFY:
            OnDaySpinNotify(dlg, wParam, lParam);
            return TRUE;
        case WM_COMMAND:
            OnDayListCommand(dlg, wParam);
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dlg, IDCANCEL);
            return TRUE;
        case WM_APP:
            FillDayList(dlg, static_cast<int>(wParam), static_cast<DayMask>(lParam & 0xFF),
                        static_cast<int>(lParam >> 8));
            return TRUE;
        default:
            return FALSE;
    }
}

std::vector<DialogItem> DayDialog() {
    std::vector<DialogItem> items{
        {u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, ALARM_CONTROL_ID(0, IDC_ALARM_ENABLE), 3, 2, 11, 8}};
    for (short slot = 0; slot < 3; slot++) {
        items.push_back({u"LISTBOX", LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_TABSTOP,
                         static_cast<WORD>(ListId(slot)), 2, static_cast<short>(19 + 30 * slot), 114, 9});
        items.push_back({UPDOWN_CLASSW, UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_EXPANDABLE | UDS_NOSCROLL,
                         static_cast<WORD>(SpinId(slot)), 0, 0, 0, 0});
    }
    return items;
}

class DayListTest : public ::testing::Test {
protected:
    void start(std::array<DayMask, 3> stored, const char *locale = "en_US",
               const std::map<LCTYPE, std::u16string> &overrides = {}) {
        phone::Config cfg;
        cfg.locale = locale;
        phone = std::make_unique<phone::Phone>(cfg);
        for (const auto &[item, value] : overrides) phone->kernel().locale().set_override(item, value);
        g_stored = stored;
        host =
            std::make_unique<DialogHost>(*phone, DayDialog(), DayDialogProc, velun_alarms_res, velun_alarms_res_size);
    }
    void TearDown() override {
        host.reset();
        phone.reset();
    }

    HWND dlg() { return host->dialog(); }
    HWND list(int slot) { return host->item(ListId(slot)); }
    HWND spin(int slot) { return host->item(SpinId(slot)); }
    std::u16string spin_text(int slot) { return phone->text_of(spin(slot)); }
    std::vector<std::u16string> names(int slot) {
        std::vector<std::u16string> out;
        for (LRESULT i = 0, n = SendMessageW(list(slot), LB_GETCOUNT, 0, 0); i < n; ++i) {
            WCHAR buffer[100] = {};
            SendMessageW(list(slot), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            out.emplace_back(buffer);
        }
        return out;
    }
    std::vector<int> selection(int slot) {
        std::vector<int> out;
        for (LRESULT i = 0, n = SendMessageW(list(slot), LB_GETCOUNT, 0, 0); i < n; ++i)
            if (SendMessageW(list(slot), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) out.push_back(static_cast<int>(i));
        return out;
    }
    // The up-down's notification and the list's focus, as the platform sends them.
    void notify(WPARAM id, UINT code) {
        NMHDR nm{};
        nm.hwndFrom = GetDlgItem(dlg(), LOWORD(id));
        nm.idFrom = id;
        nm.code = code;
        SendMessageW(dlg(), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&nm));
    }
    void expand(int slot) { notify(static_cast<WPARAM>(SpinId(slot)), UDN_FIRST - 2); }
    void command(int id, WORD code) { SendMessageW(dlg(), WM_COMMAND, MAKEWPARAM(id, code), 0); }
    void focus_back(int slot) { command(ListId(slot), LBN_SETFOCUS); }
    void fill(int slot, DayMask mask, int mode) {
        SendMessageW(dlg(), WM_APP, static_cast<WPARAM>(slot), static_cast<LPARAM>(mask | (mode << 8)));
    }

    void watch_all() {
        phone::Journal &j = phone->windows().journal();
        j.clear();
        j.watch(dlg());
        for (int slot = 0; slot < 3; slot++) {
            j.watch(list(slot));
            j.watch(spin(slot));
        }
    }
    // What the watched windows received, without painting and without the test's own
    // message to the dialog.
    std::vector<JournalEntry> journal(UINT own = 0) {
        std::vector<JournalEntry> out;
        for (const JournalEntry &e : phone->windows().journal().entries()) {
            if (e.message == WM_PAINT || e.message == WM_ERASEBKGND || e.message == WM_CTLCOLORLISTBOX) continue;
            if (e.hwnd == dlg() && e.message == own) continue;
            out.push_back(e);
        }
        return out;
    }

    std::unique_ptr<phone::Phone> phone;
    std::unique_ptr<DialogHost> host;
};

const std::vector<std::u16string> kEnglishAbbrev{u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
const std::vector<std::u16string> kEnglishFull{u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                               u"Friday", u"Saturday", u"Sunday"};
const std::vector<int> kAll{0, 1, 2, 3, 4, 5, 6};
const std::vector<int> kNone{};

// ---------------------------------------------------------------- masks through the modes

struct MaskCase {
    const char *what;
    DayMask stored;
    std::vector<int> compact;
    DayMask compact_read;
    std::vector<int> expanded;
    DayMask expanded_read;
    std::vector<int> back;
    DayMask back_read;
};
void PrintTo(const MaskCase &c, std::ostream *os) { *os << c.what; }

class DayMasks : public DayListTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(DayMasks, GoThroughBothModesAndBack) {
    const MaskCase &c = GetParam();
    start({c.stored, 127, 127});
    EXPECT_EQ(DayListMode[0], DLM_COMPACT);
    EXPECT_EQ(names(0), kEnglishAbbrev);
    EXPECT_EQ(spin_text(0), u"All days");
    EXPECT_EQ(selection(0), c.compact);
    EXPECT_EQ(ReadDayMask(list(0), 127), c.compact_read);

    expand(0);
    EXPECT_EQ(DayListMode[0], DLM_EXPANDED);
    EXPECT_EQ(names(0), kEnglishFull);
    EXPECT_EQ(spin_text(0), u"");
    EXPECT_EQ(selection(0), c.expanded);
    EXPECT_EQ(ReadDayMask(list(0), 127), c.expanded_read);

    focus_back(0);
    EXPECT_EQ(DayListMode[0], DLM_COMPACT);
    EXPECT_EQ(names(0), kEnglishAbbrev);
    EXPECT_EQ(spin_text(0), u"All days");
    EXPECT_EQ(selection(0), c.back);
    EXPECT_EQ(ReadDayMask(list(0), 127), c.back_read);
}

INSTANTIATE_TEST_SUITE_P(Cases, DayMasks,
                         ::testing::Values(MaskCase{"every day is no selection under All days", 127, kNone, 0, kAll,
                                                    127, kNone, 0},
                                           MaskCase{"no day also shows as All days", 0, kNone, 0, kAll, 127, kNone, 0},
                                           // Only exactly 127 becomes the empty selection; bit 7 selects nothing.
                                           MaskCase{"bit 7 with every day", 255, kAll, 127, kAll, 127, kNone, 0},
                                           MaskCase{"Monday and Wednesday", 5, {0, 2}, 5, {0, 2}, 5, {0, 2}, 5},
                                           MaskCase{"the weekend", 96, {5, 6}, 96, {5, 6}, 96, {5, 6}, 96},
                                           MaskCase{"bit 7 alone", 128, kNone, 0, kAll, 127, kNone, 0}),
                         phone::testing::CaseNamer<&MaskCase::what>{});

// ---------------------------------------------------------------- reading and selecting

TEST_F(DayListTest, ReadAndSelectCountOnlyTheDaysTheListHolds) {
    start({5, 127, 127});
    // Items stand for the held days in order: held 0b1010110 puts Tuesday at item 0.
    EXPECT_EQ(ReadDayMask(list(0), 0x56), 0x02 | 0x10);  // items 0 and 2: Tuesday and Friday
    EXPECT_EQ(ReadDayMask(list(0), 0), 0);
    // Selecting only adds: what was selected stays.
    SelectDays(list(0), 127, 64);
    EXPECT_EQ(selection(0), (std::vector<int>{0, 2, 6}));
    SelectDays(list(0), 0x60, 0x40);  // Sunday is the second day held: item 1
    EXPECT_EQ(selection(0), (std::vector<int>{0, 1, 2, 6}));
    // Bit 7 held counts an item, as any held bit does.
    EXPECT_EQ(ReadDayMask(list(0), 0x81), 0x81);
}

// ---------------------------------------------------------------- messages

TEST_F(DayListTest, AFillInTheModeTheListIsInSendsNoMessageAtAll) {
    start({5, 127, 96});
    watch_all();
    fill(0, 96, DLM_COMPACT);
    EXPECT_EQ(journal(WM_APP), std::vector<JournalEntry>{});
    EXPECT_EQ(selection(0), (std::vector<int>{0, 2}));

    // The list getting the focus in compact mode: not even read.
    watch_all();
    focus_back(1);
    EXPECT_EQ(journal(WM_COMMAND), std::vector<JournalEntry>{});
}

TEST_F(DayListTest, ASecondOpeningWhileExpandedOnlyReadsTheList) {
    start({127, 127, 96});
    expand(2);
    SendMessageW(list(2), LB_SETSEL, FALSE, 6);
    watch_all();
    expand(2);
    static const ExpectedMessage kReads[] = {{LB_GETSEL, 0}, {LB_GETSEL, 1}, {LB_GETSEL, 2}, {LB_GETSEL, 3},
                                             {LB_GETSEL, 4}, {LB_GETSEL, 5}, {LB_GETSEL, 6}};
    EXPECT_TRUE(phone::testing::matches_sequence(journal(WM_NOTIFY), kReads, std::vector<HWND>{list(2)}));
    EXPECT_EQ(selection(2), (std::vector<int>{5}));
}

TEST_F(DayListTest, AFillIsBracketedByRedrawOffAndOn) {
    start({127, 127, 127});
    watch_all();
    fill(0, 5, DLM_EXPANDED);
    HWND l = list(0);
    // The names' pointers are the procedure's own buffer: compare everything but them.
    static const ExpectedMessage kFill[] = {
        {WM_SETREDRAW, FALSE},
        {LB_RESETCONTENT},
        {LB_ADDSTRING, 0, 0, kAnyLParam},
        {LB_ADDSTRING, 0, 0, kAnyLParam},
        {LB_ADDSTRING, 0, 0, kAnyLParam},
        {LB_ADDSTRING, 0, 0, kAnyLParam},
        {LB_ADDSTRING, 0, 0, kAnyLParam},
        {LB_ADDSTRING, 0, 0, kAnyLParam},
        {LB_ADDSTRING, 0, 0, kAnyLParam},
        {WM_SETTEXT, 0, 0, kAnyLParam, 1},  // the spin box's one-line form
        {LB_SETSEL, TRUE, 0},
        {LB_SETSEL, TRUE, 2},
        {WM_SETREDRAW, TRUE},
    };
    std::vector<JournalEntry> got = journal(WM_APP);
    EXPECT_TRUE(phone::testing::matches_sequence(got, kFill, std::vector<HWND>{l, spin(0)}));
    for (const JournalEntry &e : phone::testing::only(got, {LB_ADDSTRING, WM_SETTEXT}))
        EXPECT_NE(e.lparam, 0) << "a name to add";

    // No painting of the list between the two.
    const auto &all = phone->windows().journal().entries();
    auto off = std::find_if(all.begin(), all.end(), [&](auto &e) { return e.hwnd == l && e.message == WM_SETREDRAW; });
    auto on = std::find_if(off + 1, all.end(), [&](auto &e) { return e.hwnd == l && e.message == WM_SETREDRAW; });
    ASSERT_NE(on, all.end());
    EXPECT_EQ(std::count_if(off, on, [&](auto &e) { return e.hwnd == l && e.message == WM_PAINT; }), 0);
    EXPECT_GT(std::count_if(on, all.end(), [&](auto &e) { return e.hwnd == l && e.message == WM_PAINT; }), 0);
}

// ---------------------------------------------------------------- names

struct NameCase {
    const char *what;
    const char *locale;
    std::map<LCTYPE, std::u16string> overrides;
    int mode;
    std::vector<std::u16string> names;
};
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.what; }

class DayNames : public DayListTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(DayNames, LoseOneFullStopAndStartInUpperCase) {
    const NameCase &c = GetParam();
    start({127, 127, 127}, c.locale, c.overrides);
    if (c.mode == DLM_EXPANDED) expand(0);
    EXPECT_EQ(names(0), c.names);
}

const std::u16string kLong(70, u'z');

INSTANTIATE_TEST_SUITE_P(
    Cases, DayNames,
    ::testing::Values(
        NameCase{"en_US abbreviated", "en_US", {}, DLM_COMPACT, kEnglishAbbrev},
        NameCase{"en_US full", "en_US", {}, DLM_EXPANDED, kEnglishFull},
        // ICU's French abbreviations end in a full stop, its names are lower case.
        NameCase{
            "fr_FR abbreviated", "fr_FR", {}, DLM_COMPACT, {u"Lun", u"Mar", u"Mer", u"Jeu", u"Ven", u"Sam", u"Dim"}},
        NameCase{"fr_FR full",
                 "fr_FR",
                 {},
                 DLM_EXPANDED,
                 {u"Lundi", u"Mardi", u"Mercredi", u"Jeudi", u"Vendredi", u"Samedi", u"Dimanche"}},
        NameCase{"de_DE abbreviated", "de_DE", {}, DLM_COMPACT, {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"}},
        NameCase{"de_DE full",
                 "de_DE",
                 {},
                 DLM_EXPANDED,
                 {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"}},
        NameCase{"overrides",
                 "en_US",
                 {{LOCALE_SABBREVDAYNAME1, u"lun.."},
                  {LOCALE_SABBREVDAYNAME2, u"."},
                  {LOCALE_SABBREVDAYNAME3, u""},
                  {LOCALE_SABBREVDAYNAME4, u"jeu"},
                  {LOCALE_SABBREVDAYNAME5, u"\u00e9t\u00e9."},
                  {LOCALE_SABBREVDAYNAME6, u"s.a"},
                  {LOCALE_SABBREVDAYNAME7, kLong}},
                 DLM_COMPACT,
                 {u"Lun.", u"", u"", u"Jeu", u"\u00c9t\u00e9", u"S.a", u"Z" + std::u16string(62, u'z')}},
        NameCase{"overrides of full names only touch expanded mode",
                 "fr_FR",
                 {{LOCALE_SDAYNAME7, u"dimanche.."}, {LOCALE_SABBREVDAYNAME7, u"di"}},
                 DLM_EXPANDED,
                 {u"Lundi", u"Mardi", u"Mercredi", u"Jeudi", u"Vendredi", u"Samedi", u"Dimanche."}}),
    phone::testing::CaseNamer<&NameCase::what>{});

TEST_F(DayListTest, ANewLanguageShowsAtTheNextModeSwitch) {
    start({5, 127, 127});
    phone->kernel().locale().set_locale("de_DE");
    phone->run();
    EXPECT_EQ(names(0), kEnglishAbbrev);
    expand(0);
    EXPECT_EQ(names(0), (std::vector<std::u16string>{u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag",
                                                     u"Samstag", u"Sonntag"}));
    focus_back(0);
    EXPECT_EQ(names(0), (std::vector<std::u16string>{u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"}));
    EXPECT_EQ(selection(0), (std::vector<int>{0, 2}));
}

// ---------------------------------------------------------------- control IDs

struct IdCase {
    const char *what;
    bool command;  // else WM_NOTIFY
    WPARAM id;
    UINT code;
    int slot;  // the slot that switches; -1 for none
};
void PrintTo(const IdCase &c, std::ostream *os) { *os << c.what; }

class DayControlIds : public DayListTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(DayControlIds, NameASlotOnlyFromZeroToTwo) {
    const IdCase &c = GetParam();
    start({5, 5, 5});
    // Focus messages act only on expanded lists: expand all three first.
    if (c.command)
        for (int slot = 0; slot < 3; slot++) expand(slot);
    std::array<int, 3> before{DayListMode[0], DayListMode[1], DayListMode[2]};
    watch_all();
    if (c.command)
        command(static_cast<int>(c.id), static_cast<WORD>(c.code));
    else
        notify(c.id, c.code);
    for (int slot = 0; slot < 3; slot++) {
        bool switched = slot == c.slot;
        int want = switched ? (c.command ? DLM_COMPACT : DLM_EXPANDED) : before[static_cast<std::size_t>(slot)];
        EXPECT_EQ(DayListMode[slot], want) << "slot " << slot;
        std::size_t heard = 0;
        for (const JournalEntry &e : journal(c.command ? WM_COMMAND : WM_NOTIFY))
            if (e.hwnd == list(slot) || e.hwnd == spin(slot)) ++heard;
        if (switched)
            EXPECT_GT(heard, 0u) << "slot " << slot;
        else
            EXPECT_EQ(heard, 0u) << "slot " << slot;
    }
    if (c.slot < 0) {
        EXPECT_TRUE(journal(c.command ? WM_COMMAND : WM_NOTIFY).empty());
    }
}

const UINT kOpening = UDN_FIRST - 2;

INSTANTIATE_TEST_SUITE_P(
    Cases, DayControlIds,
    ::testing::Values(
        IdCase{"up-down of slot 0", false, 5005, kOpening, 0}, IdCase{"up-down of slot 1", false, 5105, kOpening, 1},
        IdCase{"up-down of slot 2", false, 5205, kOpening, 2},
        IdCase{"only the low 16 bits are the ID", false, 0x10000 + 5105, kOpening, 1},
        IdCase{"slot -1", false, 4905, kOpening, -1}, IdCase{"slot 3", false, 5305, kOpening, -1},
        IdCase{"a list's ID in WM_NOTIFY", false, 5004, kOpening, -1},
        IdCase{"not a multiple of 100", false, 5055, kOpening, -1},
        IdCase{"another notification", false, 5005, UDN_DELTAPOS, -1},
        IdCase{"list of slot 0", true, 5004, LBN_SETFOCUS, 0}, IdCase{"list of slot 2", true, 5204, LBN_SETFOCUS, 2},
        IdCase{"list slot -1", true, 4904, LBN_SETFOCUS, -1}, IdCase{"list slot 3", true, 5304, LBN_SETFOCUS, -1},
        IdCase{"an up-down's ID in WM_COMMAND", true, 5005, LBN_SETFOCUS, -1},
        IdCase{"losing the focus", true, 5104, LBN_KILLFOCUS, -1}),
    phone::testing::CaseNamer<&IdCase::what>{});

// ---------------------------------------------------------------- with the keys

TEST_F(DayListTest, ClearingEveryDayInTheFullScreenListComesBackAsAllDays) {
    start({127, 127, 127});
    phone->press(VK_DOWN);  // from the check box to slot 0's day list
    ASSERT_EQ(phone->focus(), list(0));
    EXPECT_EQ(DayListMode[0], DLM_COMPACT);

    phone->press(VK_RETURN);
    HWND full = FindWindowW(phone::kExpandedListClass, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(phone->foreground(), full);
    EXPECT_EQ(DayListMode[0], DLM_EXPANDED);
    EXPECT_EQ(names(0), kEnglishFull);
    EXPECT_EQ(selection(0), kAll);

    phone->press(VK_RETURN);
    for (int day = 1; day < 7; day++) phone->press({VK_DOWN, VK_RETURN});
    EXPECT_EQ(selection(0), kNone);

    phone->press(VK_F1);  // "Done"
    EXPECT_EQ(FindWindowW(phone::kExpandedListClass, nullptr), nullptr);
    EXPECT_EQ(phone->focus(), list(0));
    EXPECT_EQ(DayListMode[0], DLM_COMPACT);
    EXPECT_EQ(names(0), kEnglishAbbrev);
    EXPECT_EQ(spin_text(0), u"All days");
    EXPECT_EQ(selection(0), kNone);
    EXPECT_EQ(ReadDayMask(list(0), 127), 0);
    EXPECT_EQ(phone::spinner_line(list(0), spin(0)), u"All days");
}

TEST_F(DayListTest, BackFromTheFullScreenListKeepsTheDaysChosen) {
    start({127, 5, 127});
    phone->press({VK_DOWN, VK_DOWN});  // slot 1
    ASSERT_EQ(phone->focus(), list(1));
    phone->press({VK_RETURN, VK_DOWN, VK_RETURN, VK_ESCAPE});
    EXPECT_EQ(phone->focus(), list(1));
    EXPECT_TRUE(IsWindow(dlg()));
    EXPECT_EQ(ReadDayMask(list(1), 127), 7);
    EXPECT_EQ(phone::spinner_line(list(1), spin(1)), u"Mon, Tue, Wed");
}

}  // namespace
