// Alarm times through real pickers: SetPickerMinutes and GetPickerMinutes round trips, the
// edge times, a picker without a valid time, and a locale change reaching every picker.
#include "alarms/time_format.h"

#include <gtest/gtest.h>

#include <functional>

#include "phone/device/phone.h"
#include "phone/kernel/locale.h"
#include "phone/testing/test_program.h"
#include "phone/testing/test_program_resources.h"

namespace {

using phone::testing::TestProgram;

constexpr int kPickers[] = {IDC_T_PICKER_0, IDC_T_PICKER_1, IDC_T_PICKER_2};

// Three pickers that follow settings changes as the alarm screen's do: the format is
// rebuilt and given to each picker.
struct PickerMinutesTest : testing::Test {
    phone::Phone phone;
    SYSTEMTIME base{};

    PickerMinutesTest() : PickerMinutesTest(phone::Config{}) {}
    explicit PickerMinutesTest(phone::Config cfg) : phone(cfg) {
        TestProgram::install(phone.kernel(), IDD_T_PICKERS, [](HWND d, UINT msg, WPARAM, LPARAM) -> INT_PTR {
            if (msg == WM_INITDIALOG) {
                BuildTimeFormat();
                for (int id : kPickers)
                    SendDlgItemMessageW(d, id, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(TimeFormat));
                return TRUE;
            }
            if (msg == WM_WININICHANGE) {
                BuildTimeFormat();
                for (int id : kPickers)
                    SendDlgItemMessageW(d, id, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(TimeFormat));
                return TRUE;
            }
            return FALSE;
        });
        phone.launch("testprogram");
        base.wYear = 2026;
        base.wMonth = 12;
        base.wDay = 18;
        base.wDayOfWeek = 5;
        base.wHour = 9;
        base.wMinute = 41;
        base.wSecond = 33;
        base.wMilliseconds = 250;
    }
    HWND dlg() { return TestProgram::dialog(); }
    std::u16string shown(int id) {
        WCHAR buf[64] = {};
        GetDlgItemTextW(dlg(), id, buf, 64);
        return buf;
    }
    SYSTEMTIME picker_time(int id) {
        SYSTEMTIME st{};
        SendDlgItemMessageW(dlg(), id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        return st;
    }
};

TEST_F(PickerMinutesTest, RoundTripsShowAndKeepTheTime) {
    struct Case {
        short minutes;
        const char16_t *shown;  // en_US: h:mm tt
    };
    for (Case c : {Case{480, u"8:00 AM"}, Case{0, u"12:00 AM"}, Case{1439, u"11:59 PM"}, Case{1145, u"7:05 PM"}}) {
        SetPickerMinutes(dlg(), IDC_T_PICKER_0, c.minutes, &base);
        EXPECT_EQ(GetPickerMinutes(dlg(), IDC_T_PICKER_0), c.minutes);
        EXPECT_EQ(shown(IDC_T_PICKER_0), c.shown);
        SYSTEMTIME st = picker_time(IDC_T_PICKER_0);
        EXPECT_EQ(st.wSecond, 0) << "the seconds are cleared";
        EXPECT_EQ(st.wYear, 2026);
        EXPECT_EQ(st.wMonth, 12);
        EXPECT_EQ(st.wDay, 18) << "the date is the base time's";
    }
}

TEST_F(PickerMinutesTest, APickerAt705PMGives1145WhateverItsSeconds) {
    SYSTEMTIME st = base;
    st.wHour = 19;
    st.wMinute = 5;
    st.wSecond = 59;
    ASSERT_TRUE(
        SendDlgItemMessageW(dlg(), IDC_T_PICKER_1, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)));
    EXPECT_EQ(GetPickerMinutes(dlg(), IDC_T_PICKER_1), 1145);
}

TEST_F(PickerMinutesTest, Hour24IsHandedOverUnchangedAndThePickerKeepsItsTime) {
    SetPickerMinutes(dlg(), IDC_T_PICKER_0, 405, &base);
    SetPickerMinutes(dlg(), IDC_T_PICKER_0, 24 * 60, &base);
    EXPECT_EQ(base.wHour, 24) << "no correction on the way";
    EXPECT_EQ(base.wMinute, 0);
    EXPECT_EQ(GetPickerMinutes(dlg(), IDC_T_PICKER_0), 405) << "the picker refused a time that does not exist";
}

TEST_F(PickerMinutesTest, NoValidTimeGives480) {
    SetPickerMinutes(dlg(), IDC_T_PICKER_0, 405, &base);
    phone.kernel().set_fault("picker-no-time", true);
    EXPECT_EQ(GetPickerMinutes(dlg(), IDC_T_PICKER_0), 480);
    phone.kernel().set_fault("picker-no-time", false);

    ASSERT_TRUE(SendDlgItemMessageW(dlg(), IDC_T_PICKER_NONE, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    EXPECT_EQ(GetPickerMinutes(dlg(), IDC_T_PICKER_NONE), 480);
}

TEST_F(PickerMinutesTest, AfterALocaleChangeAllPickersShowTheNewFormatAndKeepTheirTimes) {
    const short times[] = {405, 780, 0};
    for (int i = 0; i < 3; ++i) SetPickerMinutes(dlg(), kPickers[i], times[i], &base);
    EXPECT_EQ(shown(IDC_T_PICKER_0), u"6:45 AM");
    EXPECT_EQ(shown(IDC_T_PICKER_1), u"1:00 PM");

    struct Change {
        const char *locale;
        const char16_t *shown[3];
    };
    for (Change c : {Change{"de_DE", {u"06:45", u"13:00", u"00:00"}}, Change{"fi_FI", {u"6.45", u"13.00", u"0.00"}},
                     Change{"en_US", {u"6:45 AM", u"1:00 PM", u"12:00 AM"}}}) {
        phone.kernel().locale().set_locale(c.locale);
        phone.run();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shown(kPickers[i]), c.shown[i]) << c.locale << " picker " << i;
            EXPECT_EQ(GetPickerMinutes(dlg(), kPickers[i]), times[i]) << c.locale << " picker " << i;
        }
    }
}

TEST_F(PickerMinutesTest, TheDesignatorFirstWithTheLocalesWords) {
    phone.kernel().locale().set_locale("ko_KR");
    phone.run();
    SetPickerMinutes(dlg(), IDC_T_PICKER_2, 1145, &base);
    WCHAR pm[16] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S2359, pm, 16);
    EXPECT_EQ(shown(IDC_T_PICKER_2), std::u16string(pm) + u" 7:05");
}

}  // namespace
