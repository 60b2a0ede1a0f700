// The date and time picker in a dialog on the phone: the DTM_* messages as the platform
// answers them, what it shows, and its keys.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <tpcshell.h>

#include <vector>

#include "phone/controls/controls.h"
#include "phone/device/phone.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/utf.h"
#include "phone/testing/test_program.h"
#include "phone/testing/test_program_resources.h"

namespace {

using phone::testing::TestProgram;

// Leaves wDayOfWeek at 0, which means Sunday, although the date is a Friday. A right weekday read
// back must therefore come from the picker.
SYSTEMTIME at(int h, int m, int s = 0) {
    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 12;
    st.wDay = 18;
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(m);
    st.wSecond = static_cast<WORD>(s);
    return st;
}

// Starts a phone with a test program whose dialog holds several pickers. The dialog's callback
// records what the pickers send to their parent, and the helpers reach the pickers through window
// messages, as a program would.
struct PickerTest : testing::Test {
    phone::Phone phone;
    std::vector<NMDATETIMECHANGE> changes;  // what the dialog was told
    std::vector<HWND> colour_asks;          // controls that asked WM_CTLCOLOREDIT

    PickerTest() {
        TestProgram::install(phone.kernel(), IDD_T_PICKERS, [this](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
            // TRUE leaves the initial focus to the dialog manager, which gives it to the first tab
            // stop. The key tests rely on that being the first picker.
            if (msg == WM_INITDIALOG) return TRUE;
            if (msg == WM_NOTIFY) {
                auto *hdr = reinterpret_cast<NMHDR *>(lp);
                // Copies the whole record, because the picker builds it as a local variable and it
                // is gone once the notification returns.
                if (hdr->code == DTN_DATETIMECHANGE) changes.push_back(*reinterpret_cast<NMDATETIMECHANGE *>(lp));
            }
            // For this message lParam is the control that asks, so the list tells which pickers
            // were painted. FALSE then leaves the colours to the default handling.
            if (msg == WM_CTLCOLOREDIT) colour_asks.push_back(reinterpret_cast<HWND>(lp));
            return FALSE;
        });
        phone.launch("testprogram");
    }
    HWND picker(int id = IDC_T_PICKER_0) { return GetDlgItem(TestProgram::dialog(), id); }
    // Returns the picker's own answer, TRUE when it took the time. The message is sent and not
    // posted, so the address of the parameter is still valid while the picker reads it.
    BOOL set_time(SYSTEMTIME st, int id = IDC_T_PICKER_0) {
        return static_cast<BOOL>(SendMessageW(picker(id), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)));
    }
    // When the picker has no time it writes nothing, and the result is then an all-zero
    // SYSTEMTIME; pass answer to tell the cases apart.
    SYSTEMTIME time(int id = IDC_T_PICKER_0, LRESULT *answer = nullptr) {
        SYSTEMTIME st{};
        LRESULT r = SendMessageW(picker(id), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        if (answer) *answer = r;
        return st;
    }
    void format(const char16_t *f, int id = IDC_T_PICKER_0) {
        EXPECT_TRUE(SendMessageW(picker(id), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(f)));
    }
    // The picker renders its text afresh on WM_GETTEXT before it answers, so this cannot show
    // whether the stored window text was already up to date. Tests that care about that use
    // phone.text_of.
    std::u16string text(int id = IDC_T_PICKER_0) {
        WCHAR buf[64] = {};
        SendMessageW(picker(id), WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buf));
        return buf;
    }
};

TEST_F(PickerTest, KeepsTheTimeItIsGivenAndAnswersGdtValid) {
    ASSERT_TRUE(set_time(at(19, 5, 37)));
    // GDT_VALID is 0, so the variable starts at a value that is none of the picker's answers; a 0
    // afterwards must have come from the message.
    LRESULT answer = -5;
    SYSTEMTIME st = time(IDC_T_PICKER_0, &answer);
    EXPECT_EQ(answer, GDT_VALID);
    EXPECT_EQ(st.wHour, 19);
    EXPECT_EQ(st.wMinute, 5);
    EXPECT_EQ(st.wSecond, 37);
    EXPECT_EQ(st.wDay, 18);
    EXPECT_EQ(st.wDayOfWeek, 5) << "18 December 2026 is a Friday, whatever the caller said";
    // Only typed characters lead to a DTN_DATETIMECHANGE; DTM_SETSYSTEMTIME stores and repaints
    // without one.
    EXPECT_TRUE(changes.empty()) << "a time set by the program is no change by the user";
}

// The picker checks a copy before it stores anything, so a refused time must leave no part of
// itself behind.
TEST_F(PickerTest, RefusesATimeThatDoesNotExistAndKeepsItsOwn) {
    ASSERT_TRUE(set_time(at(6, 45)));
    struct Bad {
        const char *what;
        SYSTEMTIME st;
    };
    // Has the same hour as the time being kept, so for this case it is the minute and the month
    // that show the picker did not take it.
    SYSTEMTIME feb30 = at(6, 0);
    feb30.wMonth = 2;
    feb30.wDay = 30;
    for (const Bad &b : {Bad{"hour 24", at(24, 0)}, Bad{"minute 60", at(8, 60)}, Bad{"second 60", at(8, 0, 60)},
                         Bad{"30 February", feb30}}) {
        EXPECT_FALSE(set_time(b.st)) << b.what;
        SYSTEMTIME kept = time();
        EXPECT_EQ(kept.wHour, 6) << b.what;
        EXPECT_EQ(kept.wMinute, 45) << b.what;
        EXPECT_EQ(kept.wMonth, 12) << b.what;
    }
    EXPECT_FALSE(SendMessageW(picker(), DTM_SETSYSTEMTIME, GDT_VALID, 0)) << "no record";
}

// A picker can be without a time in two ways: it has DTS_SHOWNONE and was sent GDT_NONE, or the
// fault is switched on. The first picker refuses GDT_NONE and must go on answering with its time.
TEST_F(PickerTest, NoTimeOnlyWithShowNoneOrAFault) {
    LRESULT answer = 0;
    EXPECT_FALSE(SendMessageW(picker(), DTM_SETSYSTEMTIME, GDT_NONE, 0)) << "a picker without DTS_SHOWNONE";
    time(IDC_T_PICKER_0, &answer);
    EXPECT_EQ(answer, GDT_VALID);

    EXPECT_TRUE(SendMessageW(picker(IDC_T_PICKER_NONE), DTM_SETSYSTEMTIME, GDT_NONE, 0));
    time(IDC_T_PICKER_NONE, &answer);
    EXPECT_EQ(answer, GDT_NONE);
    ASSERT_TRUE(set_time(at(7, 0), IDC_T_PICKER_NONE));
    time(IDC_T_PICKER_NONE, &answer);
    EXPECT_EQ(answer, GDT_VALID) << "a time brings it back";

    // The fault is looked at on each DTM_GETSYSTEMTIME, so it takes effect on a picker that
    // already exists and holds a time.
    phone.kernel().set_fault("picker-no-time", true);
    // Recognisable values, so that a write by the picker would be noticed.
    SYSTEMTIME untouched = at(1, 2, 3);
    answer = SendMessageW(picker(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&untouched));
    EXPECT_EQ(answer, GDT_NONE);
    EXPECT_EQ(untouched.wHour, 1) << "nothing is written without a time";
}

// A new format only replaces the tokens, so the hour must still be 19 after formats that show it
// as 7. The last format adds seconds, which the time held all along.
TEST_F(PickerTest, ShowsItsTimeThroughTheFormatAndKeepsItWhenTheFormatChanges) {
    ASSERT_TRUE(set_time(at(19, 5)));
    struct Shown {
        const char16_t *format, *text;
    };
    for (Shown s : {Shown{u"h:mm tt", u"7:05 PM"}, Shown{u"tt hh:mm", u"PM 07:05"}, Shown{u"HH:mm", u"19:05"},
                    Shown{u"H'h'mm", u"19h05"}, Shown{u"HH:mm:ss", u"19:05:00"}}) {
        format(s.format);
        EXPECT_EQ(text(), s.text) << phone::to_utf8(s.format);
        // WM_GETTEXTLENGTH also stores the current text first, so the length and the text agree.
        EXPECT_EQ(GetWindowTextLengthW(picker()), static_cast<int>(std::u16string(s.text).size()));
        EXPECT_EQ(time().wHour, 19);
    }
    EXPECT_EQ(phone.text_of(picker()), u"19:05:00") << "the window's own text is what it shows";
}

TEST_F(PickerTest, TheWeekdayLettersNameTheDayOfTheDateWhateverTheGivenWeekday) {
    struct Day {
        WORD year, month, day;
        const char16_t *shown;
    };
    format(u"ddd dddd");
    // 2024 and 2000 are leap years while 1900 and 2100 are not, so these rows need the century
    // rule of the calendar to come out right.
    for (Day d : {Day{2026, 12, 18, u"Fri Friday"}, Day{2026, 12, 20, u"Sun Sunday"}, Day{2027, 1, 4, u"Mon Monday"},
                  Day{2024, 2, 29, u"Thu Thursday"}, Day{2000, 1, 1, u"Sat Saturday"}, Day{1900, 3, 1, u"Thu Thursday"},
                  Day{2100, 2, 28, u"Sun Sunday"}}) {
        SYSTEMTIME st = at(7, 30);
        st.wYear = d.year;
        st.wMonth = d.month;
        st.wDay = d.day;
        // 3 is Wednesday and no row expects Wednesday, so a weekday taken over from the caller
        // would fail in each of them.
        st.wDayOfWeek = 3;  // wrong on purpose for most: the date decides
        ASSERT_TRUE(set_time(st));
        EXPECT_EQ(text(), d.shown) << d.year << "-" << d.month << "-" << d.day;
    }
}

// The overrides are set after the picker was created, and nothing tells it about them. It passes
// because the picker reads the locale's words each time it renders.
TEST_F(PickerTest, DesignatorsAreTheLocales) {
    phone.kernel().locale().set_override(LOCALE_S1159, u"vorm.");
    phone.kernel().locale().set_override(LOCALE_S2359, u"nachm.");
    format(u"h:mm tt");
    ASSERT_TRUE(set_time(at(9, 30)));
    EXPECT_EQ(text(), u"9:30 vorm.");
    ASSERT_TRUE(set_time(at(21, 30)));
    EXPECT_EQ(text(), u"9:30 nachm.");
}

// Walks through the three fields of one format. A complete field moves the selection right by
// itself, so the keys below depend on where the previous ones left it.
TEST_F(PickerTest, LeftRightPickTheFieldDigitsTypeAndStarSwitchesTheHalfDay) {
    format(u"h:mm tt");
    ASSERT_TRUE(set_time(at(19, 5)));
    ASSERT_EQ(phone.focus(), picker()) << "the first tab stop has the focus";

    phone.press('9');  // the hour: 9 can only be 9 o'clock, so the minutes come next
    EXPECT_EQ(text(), u"9:05 PM");
    // 3 waits, since 30 still fits in 59; 30 completes the minutes and the selection moves to the
    // designator.
    phone.press({'3', '0'});
    EXPECT_EQ(text(), u"9:30 PM");
    phone.press(VK_TSTAR);  // the designator field came next
    EXPECT_EQ(text(), u"9:30 AM");
    EXPECT_EQ(time().wHour, 9);
    phone.type(u"*");  // the character alone does it too
    EXPECT_EQ(time().wHour, 21);

    // The star leaves the selection on the designator, the last field, so two steps left pass the
    // minutes and reach the hour.
    phone.press({VK_LEFT, VK_LEFT});  // back to the hour
    // 11 typed in the afternoon is stored as 11 + 12 = 23, and the selection goes on to the
    // minutes.
    phone.press({'1', '1'});
    EXPECT_EQ(text(), u"11:30 PM");
    phone.press(VK_LEFT);  // at the first field the selection stays
    // 1 could still become 10, 11 or 12, so the hour is not complete and stays selected for the
    // star key that follows.
    phone.press('1');
    EXPECT_EQ(time().wHour, 13) << "1 o'clock, still in the afternoon";
    phone.press(VK_TSTAR);  // the hour field has no halves to switch
    EXPECT_EQ(time().wHour, 13);

    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().nmhdr.code, static_cast<UINT>(DTN_DATETIMECHANGE));
    EXPECT_EQ(changes.back().nmhdr.hwndFrom, picker());
    EXPECT_EQ(changes.back().nmhdr.idFrom, static_cast<UINT_PTR>(IDC_T_PICKER_0));
    EXPECT_EQ(changes.back().dwFlags, static_cast<DWORD>(GDT_VALID));
    // The last record is the one for the 1: a star on the hour field changes nothing and sends
    // nothing.
    EXPECT_EQ(changes.back().st.wHour, 13);
}

// A notification follows a change of the time, not a key. The hour goes 8, 0, 8, which is two
// changes, and the minute goes from 0 to 8, which is the third.
TEST_F(PickerTest, EachChangeByTheUserIsNotifiedOnce) {
    format(u"HH:mm");
    ASSERT_TRUE(set_time(at(8, 0)));
    phone.press('0');  // 0 o'clock, waiting for a second digit
    phone.press('8');  // 08: back to what it was
    phone.press('8');  // the minutes: 8
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].st.wHour, 0);
    EXPECT_EQ(changes[1].st.wHour, 8);
    EXPECT_EQ(changes[2].st.wMinute, 8);
    // The minutes are the last field, so the selection stays there and only the typing starts
    // again.
    phone.press(VK_RIGHT);
    phone.press('8');  // 8 minutes again (the field restarts): no change
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(PickerTest, UpAndDownStayTheDialogs) {
    ASSERT_EQ(phone.focus(), picker(IDC_T_PICKER_0));
    // The dialog manager sends WM_GETDLGCODE to learn which keys a control wants; without
    // DLGC_WANTARROWS it uses the arrows to move the focus.
    EXPECT_EQ(SendMessageW(picker(), WM_GETDLGCODE, VK_DOWN, 0) & DLGC_WANTARROWS, 0);
    phone.press(VK_DOWN);
    EXPECT_EQ(phone.focus(), picker(IDC_T_PICKER_1));
    phone.press(VK_UP);
    EXPECT_EQ(phone.focus(), picker(IDC_T_PICKER_0));
}

TEST_F(PickerTest, PaintsWithTheParentsColoursAndHighlightsTheFieldWhenFocused) {
    format(u"HH:mm");
    ASSERT_TRUE(set_time(at(8, 0)));
    // Forgets what was recorded while the dialog first appeared, so an entry found below belongs
    // to the repaint asked for here.
    colour_asks.clear();
    InvalidateRect(picker(), nullptr, TRUE);
    InvalidateRect(picker(IDC_T_PICKER_1), nullptr, TRUE);
    // InvalidateRect only marks the windows; the painting happens when the phone runs its
    // messages.
    phone.run();
    EXPECT_NE(std::find(colour_asks.begin(), colour_asks.end(), picker()), colour_asks.end());

    // The phone's highlight colour is somewhere in the focused picker, and nowhere in
    // the other.
    auto has_highlight = [&](HWND h) {
        // The pixels are read from the dialog's surface, so the picker's rectangle is shifted by
        // the dialog's origin before it is used as an index.
        phone::Window *top = phone.window(TestProgram::dialog());
        phone::Window *w = phone.window(h);
        cairo_surface_t *s = top->surface;
        // Cairo requires a flush before the pixels of a surface are read directly, as drawing may
        // still be pending.
        cairo_surface_flush(s);
        const unsigned char *data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = w->rect.top - top->rect.top; y < w->rect.bottom - top->rect.top; ++y)
            for (int x = w->rect.left - top->rect.left; x < w->rect.right - top->rect.left; ++x) {
                // Rows are stride bytes apart and a pixel takes 4 bytes. The mask drops the top
                // byte, and the colour is put together again because a COLORREF keeps red in its
                // low byte while the pixel has red above green and blue.
                auto px = *reinterpret_cast<const std::uint32_t *>(data + y * stride + x * 4);
                if ((px & 0xFFFFFF) == ((GetRValue(phone::kFocusColor) << 16) | (GetGValue(phone::kFocusColor) << 8) |
                                        GetBValue(phone::kFocusColor)))
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(has_highlight(picker(IDC_T_PICKER_0)));
    // The second picker is painted too but has no focus, so the highlight must come from the focus
    // and not from painting alone.
    EXPECT_FALSE(has_highlight(picker(IDC_T_PICKER_1)));
}

}  // namespace

TEST_F(PickerTest, ItsWindowTextIsWhatItShowsAndAWmSetTextFromOutsideChangesNothing) {
    format(u"h:mm tt");
    ASSERT_TRUE(set_time(at(9, 5)));
    WCHAR buf[32] = {};
    // The returned length leaves out the terminating null: "9:05 AM" has 7 characters.
    EXPECT_EQ(GetWindowTextW(picker(), buf, 32), 7);
    EXPECT_EQ(std::u16string(buf), u"9:05 AM");
    EXPECT_EQ(phone.text_of(picker()), u"9:05 AM") << "the window's own text, as the window dump reads it";

    // The picker answers WM_SETTEXT with FALSE itself and does not pass it to the default
    // procedure, which would have stored the string.
    EXPECT_FALSE(SetWindowTextW(picker(), u"half past nine"));
    EXPECT_EQ(text(), u"9:05 AM") << "the text is the time's";
    EXPECT_EQ(time().wMinute, 5);

    ASSERT_TRUE(set_time(at(21, 30)));
    // Read without a WM_GETTEXT in between, since that message would bring the stored text up to
    // date and hide a set that had not done so.
    EXPECT_EQ(phone.text_of(picker()), u"9:30 PM") << "a new time is the new text at once";
}

// The procedure looks up the picker's state by window and hands the message to DefWindowProcW when
// there is none. Without that check it would use state that the dialog does not have.
TEST_F(PickerTest, ItsProcedureGivenAWindowOfAnotherClassAnswersAsTheDefault) {
    // A program can call a control's procedure for any window (CallWindowProcW with the
    // procedure GetWindowLongPtrW gave it); a window that is no picker has no picker's state.
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(picker(), GWL_WNDPROC));
    ASSERT_NE(proc, nullptr);
    HWND dialog = TestProgram::dialog();
    SYSTEMTIME st = at(7, 45);
    // The default answer 0 equals GDT_VALID, so the return value alone cannot show that nothing
    // was read; the untouched hour does.
    EXPECT_EQ(CallWindowProcW(proc, dialog, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)), 0);
    EXPECT_EQ(st.wHour, 7) << "nothing written";
    // A real picker answers TRUE to this message, so 0 shows that the format was not taken.
    EXPECT_EQ(CallWindowProcW(proc, dialog, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(u"HH:mm")), 0);
    // The two empty results have different causes: the dialog has no picker state at all, while
    // the picker has state but was never given a format.
    EXPECT_EQ(phone::picker_format(dialog), std::nullopt);
    EXPECT_EQ(phone::picker_format(picker()), std::nullopt) << "the real picker is untouched";
}
