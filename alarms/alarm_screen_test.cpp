// The alarm screen end to end on the phone, driven by keys as a person drives it: the
// road of one edit, saving, cancelling, the menu's commands and the screen's reactions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "alarms/alarm_ids.h"
#include "app/main_window.h"
#include "app/shared_resources.h"
#include "phone/device/phone.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/registry.h"
#include "phone/kernel/utf.h"
#include "phone/shell/shell.h"
#include "phone/testing/byte_builder.h"
#include "phone/testing/clock_keys.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/menu_cover.h"
#include "phone/testing/scratch_folder.h"
#include "phone/user/window_manager.h"
#include "tools/alarms_program.h"

namespace {

using phone::testing::LogCapture;
using Bytes = std::vector<std::uint8_t>;

using phone::testing::clock_key;

// The text with its NUL, as the Clock stores it.
Bytes text_bytes(std::u16string_view text) { return phone::testing::units(std::u16string(text) + u'\0'); }

Bytes le(std::uint32_t v, int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

struct Alarm {
    std::uint8_t flags;
    std::uint16_t minutes;
    std::uint8_t days;
    std::u16string text;
};

int id(int slot, int offset) { return ALARM_CONTROL_ID(slot, offset); }

struct AlarmScreenTest : ::testing::Test {
    phone::testing::ScratchFolder scratch{"alarm-screen"};
    const std::filesystem::path dir = scratch.path();
    std::unique_ptr<phone::Phone> phone;
    std::unique_ptr<LogCapture> log;
    phone::Process *editor = nullptr;

    phone::Config config() {
        phone::Config c;
        c.memory = false;
        c.data_dir = dir;
        return c;
    }
    void TearDown() override {
        log.reset();
        phone.reset();
    }
    void boot(phone::Config c) {
        phone = std::make_unique<phone::Phone>(c);
        log = std::make_unique<LogCapture>(phone->kernel());
        phone->add_program(alarms_program());
    }
    void boot() { boot(config()); }
    void store(int slot, const Alarm &a) {
        auto &reg = phone->kernel().registry();
        phone::testing::put_alarm(reg, {slot, a.flags, a.minutes, a.days, a.text.c_str()});
        reg.put(clock_key(slot), u"Len_AlarmText", REG_DWORD, le(static_cast<std::uint32_t>(a.text.size()), 4));
    }
    Bytes value(int slot, std::u16string_view name) {
        const phone::RegValue *v = phone->kernel().registry().value(clock_key(slot), name);
        return v ? v->data : Bytes{};
    }
    void open() {
        editor = phone->launch("alarms");
        ASSERT_NE(editor, nullptr);
        alarm_screen = phone->find_window(u"#32770");
        ASSERT_NE(alarm_screen, nullptr) << "the alarm screen is open";
    }
    HWND alarm_screen = nullptr;
    HWND screen() { return alarm_screen; }
    HWND item(int ctl) { return GetDlgItem(screen(), ctl); }
    LRESULT send(int ctl, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(item(ctl), msg, wp, lp); }
    int picker_minutes(int slot) {
        SYSTEMTIME st{};
        if (send(id(slot, IDC_ALARM_TIME), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return -1;
        return st.wHour * 60 + st.wMinute;
    }
    std::u16string text(int ctl) { return phone->text_of(item(ctl)); }
    // The items selected in a slot's day list, as its one-line form shows them.
    std::u16string selected_days(int slot) {
        std::u16string shown;
        int list = id(slot, IDC_ALARM_DAYS);
        for (int i = 0; i < send(list, LB_GETCOUNT); ++i) {
            if (send(list, LB_GETSEL, i) <= 0) continue;
            WCHAR name[64] = {};
            send(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
            shown += (shown.empty() ? u"" : u", ") + std::u16string(name);
        }
        return shown;
    }
    std::string file() {
        std::ifstream in(dir / "registry.reg", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Picks an item of the right soft key's menu by its number.
    void menu(std::initializer_list<BYTE> keys) {
        phone->press(VK_F2);
        for (BYTE k : keys) phone->press(k);
    }
    void done() { phone->press(VK_F1); }
    std::uint64_t now() { return phone->kernel().now_ms(); }
};

// ---------------------------------------------------------------- the road of one edit

TEST_F(AlarmScreenTest, RoadOfOneEdit) {
    boot();
    store(0, {1, 6 * 60 + 30, 31, u"Weekdays"});
    store(1, {1, 7 * 60 + 30, 127, u"Work"});
    store(2, {0, 9 * 60, 96, u"Weekend"});
    ASSERT_EQ(phone->exit_code(phone->launch("clocknot")), 0);
    auto old_schedule = phone->kernel().notifications().list();
    ASSERT_EQ(old_schedule.size(), 5u + 7u) << "slot 0 on five days, slot 1 on seven, slot 2 off";
    log->clear();
    open();

    // To slot 1's time picker: check box, description, picker, days of slot 0, then slot 1's.
    for (int i = 0; i < 6; ++i) phone->press(VK_DOWN);
    ASSERT_EQ(phone->focus(), item(id(1, IDC_ALARM_TIME)));
    EXPECT_EQ(picker_minutes(1), 450);
    phone->press({'6', '4', '5'});
    EXPECT_EQ(picker_minutes(1), 405);

    // Its day list, opened into the full-screen list: every day ticked; leave Saturday and Sunday.
    phone->press(VK_DOWN);
    ASSERT_EQ(phone->focus(), item(id(1, IDC_ALARM_DAYS)));
    EXPECT_EQ(text(id(1, IDC_ALARM_DAYS_SPIN)), u"All days");
    phone->press(VK_RETURN);
    HWND list = phone->foreground();
    ASSERT_NE(list, screen()) << "the full-screen list is in front";
    EXPECT_EQ(phone->shell().soft_keys().left, u"Done");
    EXPECT_EQ(send(id(1, IDC_ALARM_DAYS), LB_GETSELCOUNT), 7);
    for (int day = 0; day < 5; ++day) phone->press({VK_RETURN, VK_DOWN});
    phone->press(VK_F1);  // Done
    EXPECT_EQ(phone->foreground(), screen());
    EXPECT_EQ(phone->focus(), item(id(1, IDC_ALARM_DAYS)));
    EXPECT_EQ(send(id(1, IDC_ALARM_DAYS), LB_GETSELCOUNT), 2) << "compact again: Sat, Sun";

    done();
    EXPECT_EQ(phone->exit_code(editor), 0);

    // The three keys, byte for byte.
    EXPECT_EQ(value(1, u"AlarmTime"), (Bytes{0x95, 0x01}));
    EXPECT_EQ(value(1, u"AlarmDays"), Bytes{96});
    EXPECT_EQ(value(1, u"AlarmFlags"), Bytes{1});
    EXPECT_EQ(value(1, u"AlarmText"), text_bytes(u"Work"));
    EXPECT_EQ(value(1, u"Len_AlarmText"), le(4, 4));
    EXPECT_EQ(value(0, u"AlarmTime"), le(390, 2));
    EXPECT_EQ(value(0, u"AlarmDays"), Bytes{31});
    EXPECT_EQ(value(2, u"AlarmFlags"), Bytes{0});
    EXPECT_EQ(value(2, u"AlarmDays"), Bytes{96});
    EXPECT_EQ(value(2, u"AlarmText"), text_bytes(u"Weekend"));

    // Every old notification cleared, clocknot started once after the writes, one broadcast.
    auto cleared = log->of("notification-clear");
    EXPECT_EQ(cleared.size(), old_schedule.size());
    for (auto &c : cleared) EXPECT_EQ(c.str("ok"), "true");
    // The save's six values of each slot are all written before clocknot starts; after it,
    // only clocknot writes, and only the handles it scheduled.
    std::size_t writes_before = 0, starts = 0;
    std::vector<std::string> written_after;
    for (auto &e : log->all()) {
        if (e.event == "start" && e.str("program") == "clocknot") ++starts;
        if (e.event == "registry-set") {
            if (starts == 0)
                ++writes_before;
            else
                written_after.push_back(e.str("value"));
        }
    }
    EXPECT_EQ(starts, 1u);
    EXPECT_EQ(writes_before, 3u * 6u);
    EXPECT_EQ(written_after, (std::vector<std::string>{"AlarmHandle", "AlarmHandle"})) << "slots 0 and 1 are on";
    std::size_t broadcasts = 0;
    for (auto &b : log->of("broadcast"))
        if (b.num("message") == WM_WININICHANGE && b.str("from") == "alarms") ++broadcasts;
    EXPECT_EQ(broadcasts, 1u);

    // The new schedule: slot 0 on five days at 06:30, slot 1 on Saturday and Sunday at 06:45.
    auto schedule = phone->kernel().notifications().list();
    ASSERT_EQ(schedule.size(), 7u);
    int at_645 = 0;
    for (auto &n : schedule) at_645 += n.start.wHour == 6 && n.start.wMinute == 45;
    EXPECT_EQ(at_645, 2);
    EXPECT_EQ(log->of("exit").back().num("gdi"), 0);
}

TEST_F(AlarmScreenTest, AClocknotThatCannotStartIsToldAndEndsTheProgramWithOne) {
    phone::Config c = config();
    c.faults.insert("start:clocknot");
    boot(c);
    store(0, {1, 6 * 60 + 30, 31, u"Weekdays"});
    open();
    done();

    // The settings are saved all the same.
    EXPECT_EQ(value(0, u"AlarmTime"), le(390, 2));
    EXPECT_EQ(value(2, u"AlarmText"), text_bytes(u"Alarm 3"));
    auto shown = log->of("message-box");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].str("program"), "alarms");
    EXPECT_EQ(shown[0].str("text"), "The alarms were saved but could not be scheduled.");
    EXPECT_EQ(shown[0].num("type") & MB_ICONMASK, MB_ICONEXCLAMATION);

    // The box is in front of the screen until its soft key dismisses it.
    HWND box = phone->foreground();
    ASSERT_NE(box, screen());
    EXPECT_EQ(GetWindow(box, GW_OWNER), screen());
    EXPECT_EQ(phone->shell().soft_keys().left, u"OK");
    EXPECT_TRUE(editor->running);
    phone->press(VK_F1);
    EXPECT_EQ(phone->exit_code(editor), 1);
    EXPECT_EQ(log->of("exit").back().num("gdi"), 0);
    EXPECT_EQ(log->of("exit").back().num("handles"), 0);
}

TEST_F(AlarmScreenTest, ACloseRequestWhileTheNotScheduledBoxIsUpStillEndsWithOne) {
    phone::Config c = config();
    c.faults.insert("start:clocknot");
    boot(c);
    open();
    done();
    ASSERT_EQ(log->of("message-box").size(), 1u);
    PostMessageW(phone->find_window(MAIN_WINDOW_CLASS), WM_CLOSE_REQUEST, 0, 0);
    phone->run();
    EXPECT_EQ(phone->exit_code(editor), 1);
    EXPECT_EQ(value(2, u"AlarmText"), text_bytes(u"Alarm 3")) << "the settings stay saved";
}

// ---------------------------------------------------------------- alarms that cannot be saved

std::string key_fault(int slot) { return "RegCreateKeyExW:" + phone::to_utf8(clock_key(slot)); }

TEST_F(AlarmScreenTest, AnAlarmWhoseKeyCannotBeMadeIsNamedAndTheOthersAreSavedAndScheduled) {
    phone::Config c = config();
    c.faults.insert(key_fault(1));
    boot(c);
    store(0, {0, 6 * 60 + 30, 127, u"Weekdays"});
    store(1, {0, 7 * 60, 96, u"Weekend"});
    store(2, {0, 9 * 60, 127, u"Late"});
    open();
    menu({'2'});  // All Alarms On
    done();

    auto shown = log->of("message-box");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].str("program"), "alarms");
    EXPECT_EQ(shown[0].str("text"), "The alarm \u201cWeekend\u201d could not be saved.");
    EXPECT_EQ(shown[0].num("type") & MB_ICONMASK, MB_ICONEXCLAMATION);

    // Slot 1 keeps what it had; the other two are saved and scheduled, each on every day.
    EXPECT_EQ(value(0, u"AlarmFlags"), Bytes{1});
    EXPECT_EQ(value(1, u"AlarmFlags"), Bytes{0});
    EXPECT_EQ(value(2, u"AlarmFlags"), Bytes{1});
    EXPECT_EQ(phone->kernel().notifications().list().size(), 14u);
    std::size_t clocknot_starts = 0;
    for (auto &e : log->of("start")) clocknot_starts += e.str("program") == "clocknot" && e.str("ok") == "true";
    EXPECT_EQ(clocknot_starts, 1u);

    // The box stays in front of the screen until its soft key closes it; then the run has failed.
    HWND box = phone->foreground();
    ASSERT_NE(box, screen());
    EXPECT_EQ(GetWindow(box, GW_OWNER), screen());
    EXPECT_TRUE(editor->running);
    phone->press(VK_F1);
    EXPECT_EQ(phone->exit_code(editor), 1);
    EXPECT_EQ(log->of("exit").back().num("gdi"), 0);
    EXPECT_EQ(log->of("exit").back().num("handles"), 0);
}

// A slot's values, one of which cannot be written: the others of the slot are written all the
// same. The handle list is the Clock's: clocknot writes it anew, so it fails nothing.
struct ValueFaultCase {
    const char *value;
    bool named;  // the alarm is named as not saved
};

void PrintTo(const ValueFaultCase &c, std::ostream *os) { *os << c.value; }

struct AlarmScreenValueFault : AlarmScreenTest, ::testing::WithParamInterface<ValueFaultCase> {};

TEST_P(AlarmScreenValueFault, NamesTheAlarmWhenOneOfItsValuesCannotBeWritten) {
    const ValueFaultCase &c = GetParam();
    boot();
    store(0, {1, 300, 127, u"Early"});  // slot 2 has no key yet: what is written shows
    const std::u16string refused = phone::to_utf16(c.value);
    phone->kernel().registry().set_value_hook([refused](phone::Registry::ValueCall call, std::u16string_view path,
                                                        std::u16string_view name) -> LONG {
        return call == phone::Registry::ValueCall::set && path == clock_key(2) && name == refused ? ERROR_ACCESS_DENIED
                                                                                                  : ERROR_SUCCESS;
    });
    open();
    done();

    for (const char16_t *name : {u"AlarmTime", u"AlarmFlags", u"AlarmDays", u"AlarmText", u"Len_AlarmText"})
        EXPECT_EQ(value(2, name).empty(), name == refused) << phone::to_utf8(name);
    EXPECT_EQ(value(0, u"AlarmText"), text_bytes(u"Early")) << "slot 0 is saved";
    auto shown = log->of("message-box");
    if (c.named) {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].str("text"), "The alarm \u201cAlarm 3\u201d could not be saved.");
        phone->press(VK_TBACK);  // Back closes the box as OK
    } else {
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(phone->exit_code(editor), c.named ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AlarmScreen, AlarmScreenValueFault,
                         ::testing::Values(ValueFaultCase{"AlarmTime", true}, ValueFaultCase{"AlarmFlags", true},
                                           ValueFaultCase{"AlarmDays", true}, ValueFaultCase{"AlarmText", true},
                                           ValueFaultCase{"Len_AlarmText", true}, ValueFaultCase{"AlarmHandle", false}),
                         [](const ::testing::TestParamInfo<ValueFaultCase> &i) { return std::string(i.param.value); });

TEST_F(AlarmScreenTest, SeveralAlarmsThatCannotBeSavedAreNamedInOneBoxInTheirOrder) {
    phone::Config c = config();
    c.faults.insert(key_fault(0));
    c.faults.insert(key_fault(2));
    boot(c);
    // Named as the screen shows them: an untouched one by its default, a long one cut after
    // 40 units, where a character of two units is not split.
    std::u16string long_text = std::u16string(39, u'a') + u"\U0001F514" + u"bbbbb";
    store(2, {1, 300, 127, long_text});
    open();
    done();
    auto shown = log->of("message-box");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(phone::to_utf16(shown[0].str("text")),
              u"The alarm \u201cAlarm 1\u201d could not be saved.\r\n"
              u"The alarm \u201c" +
                  std::u16string(39, u'a') + u"\u2026\u201d could not be saved.");
    EXPECT_EQ(value(1, u"AlarmText"), text_bytes(u"Alarm 2")) << "the one in between is saved";
    phone->press(VK_F1);
    EXPECT_EQ(phone->exit_code(editor), 1);
}

TEST_F(AlarmScreenTest, ADescriptionOfFortyUnitsIsNamedWhole) {
    phone::Config c = config();
    c.faults.insert(key_fault(0));
    boot(c);
    std::u16string forty = std::u16string(38, u'x') + u"\U0001F514";
    store(0, {1, 300, 127, u"old"});
    open();
    SetWindowTextW(item(id(0, IDC_ALARM_TEXT)), forty.c_str());
    done();
    auto shown = log->of("message-box");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(phone::to_utf16(shown[0].str("text")), u"The alarm \u201c" + forty + u"\u201d could not be saved.");
    phone->press(VK_F1);
    EXPECT_EQ(phone->exit_code(editor), 1);
}

TEST_F(AlarmScreenTest, AnAlarmNotSavedAndAClocknotThatCannotStartAreToldInOneBoxSaveFirst) {
    phone::Config c = config();
    c.faults.insert(key_fault(1));
    c.faults.insert("start:clocknot");
    boot(c);
    open();
    done();
    auto shown = log->of("message-box");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].str("text"),
              "The alarm \u201cAlarm 2\u201d could not be saved.\r\n"
              "The alarms were saved but could not be scheduled.");
    EXPECT_EQ(value(2, u"AlarmText"), text_bytes(u"Alarm 3"));
    phone->press(VK_F1);
    EXPECT_EQ(phone->exit_code(editor), 1);
    EXPECT_EQ(log->of("message-box").size(), 1u) << "no second box";
}

TEST_F(AlarmScreenTest, ACloseRequestWhileTheNotSavedBoxIsUpStillEndsWithOne) {
    phone::Config c = config();
    c.faults.insert(key_fault(0));
    boot(c);
    open();
    done();
    ASSERT_EQ(log->of("message-box").size(), 1u);
    PostMessageW(phone->find_window(MAIN_WINDOW_CLASS), WM_CLOSE_REQUEST, 0, 0);
    phone->run();
    EXPECT_EQ(phone->exit_code(editor), 1);
}

// ---------------------------------------------------------------- a phone with no alarms yet

TEST_F(AlarmScreenTest, NoClockKeysShowTheDefaultsAndDoneCreatesThem) {
    boot();
    open();
    RECT rc;
    GetWindowRect(screen(), &rc);
    RECT work = phone->windows().work_area();
    EXPECT_TRUE(EqualRect(&rc, &work)) << "the screen covers the work area";
    GetWindowRect(item(id(2, IDC_ALARM_DAYS)), &rc);
    EXPECT_LE(rc.right, 240) << "the controls fit the screen";
    EXPECT_LE(rc.bottom, 320 - phone->windows().soft_key_bar_height());
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(send(id(slot, IDC_ALARM_ENABLE), BM_GETCHECK), BST_UNCHECKED);
        EXPECT_EQ(picker_minutes(slot), 480);
        EXPECT_EQ(send(id(slot, IDC_ALARM_DAYS), LB_GETSELCOUNT), 0);
        EXPECT_EQ(text(id(slot, IDC_ALARM_DAYS_SPIN)), u"All days");
        EXPECT_EQ(text(id(slot, IDC_ALARM_TEXT)), u"Alarm " + phone::to_utf16(std::to_string(slot + 1)));
    }
    EXPECT_EQ(phone->focus(), item(id(0, IDC_ALARM_ENABLE)));
    done();
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(value(slot, u"AlarmFlags"), Bytes{0});
        EXPECT_EQ(value(slot, u"AlarmTime"), le(480, 2));
        EXPECT_EQ(value(slot, u"AlarmDays"), Bytes{127});
        EXPECT_EQ(value(slot, u"AlarmText"), text_bytes(u"Alarm " + phone::to_utf16(std::to_string(slot + 1))));
        EXPECT_EQ(value(slot, u"Len_AlarmText"), le(7, 4));
        EXPECT_EQ(value(slot, u"AlarmHandle"), Bytes(28, 0));
    }
}

TEST_F(AlarmScreenTest, WithoutTheSystemStringsTheDefaultDescriptionIsTheProgramsOwnWord) {
    phone::Config c = config();
    c.tapres = false;
    boot(c);
    open();
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(text(id(slot, IDC_ALARM_TEXT)), u"Alarm " + phone::to_utf16(std::to_string(slot + 1))) << slot;
    done();
    EXPECT_EQ(value(0, u"AlarmText"), text_bytes(u"Alarm 1"));
    EXPECT_EQ(value(0, u"Len_AlarmText"), le(7, 4));
}

// ---------------------------------------------------------------- cancelling

struct CancelCase {
    const char *name;
    void (*cancel)(AlarmScreenTest &);
};

void PrintTo(const CancelCase &c, std::ostream *os) { *os << c.name; }

struct AlarmScreenCancel : AlarmScreenTest, ::testing::WithParamInterface<CancelCase> {};

TEST_P(AlarmScreenCancel, WritesNothingAfterItsPause) {
    boot();
    store(0, {1, 600, 127, u"Morning"});
    open();
    std::string before = file();
    ASSERT_FALSE(before.empty());
    log->clear();
    menu({'1'});  // All Alarms Off
    EXPECT_EQ(send(id(0, IDC_ALARM_ENABLE), BM_GETCHECK), BST_UNCHECKED);
    std::uint64_t pressed = now();
    GetParam().cancel(*this);
    ASSERT_EQ(phone->exit_code(editor), 0);
    EXPECT_GE(log->of("exit").back().t - pressed, 200u);
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(log->of("registry-set").empty());
}

INSTANTIATE_TEST_SUITE_P(
    AlarmScreen, AlarmScreenCancel,
    ::testing::Values(CancelCase{"FromTheMenu", [](AlarmScreenTest &t) { t.menu({'4'}); }},  // Cancel
                      CancelCase{"AsIdCancel",
                                 [](AlarmScreenTest &t) { SendMessageW(t.screen(), WM_COMMAND, IDCANCEL, 0); }}),
    [](const ::testing::TestParamInfo<CancelCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- all three at once

struct AllAlarmsCase {
    const char *name;
    BYTE item;            // its number in the menu
    std::uint8_t stored;  // each slot's AlarmFlags before
    std::uint8_t saved;
};

void PrintTo(const AllAlarmsCase &c, std::ostream *os) { *os << c.name; }

struct AlarmScreenAllAlarms : AlarmScreenTest, ::testing::WithParamInterface<AllAlarmsCase> {};

TEST_P(AlarmScreenAllAlarms, ThenDoneSavesAllThree) {
    const AllAlarmsCase &c = GetParam();
    boot();
    for (int slot = 0; slot < 3; ++slot) store(slot, {c.stored, 300, 127, u"Early"});
    open();
    menu({c.item});
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(send(id(slot, IDC_ALARM_ENABLE), BM_GETCHECK), c.saved) << slot;
    done();
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(value(slot, u"AlarmFlags"), Bytes{c.saved}) << slot;
}

INSTANTIATE_TEST_SUITE_P(AlarmScreen, AlarmScreenAllAlarms,
                         ::testing::Values(AllAlarmsCase{"Off", '1', 1, 0}, AllAlarmsCase{"On", '2', 0, 1}),
                         [](const ::testing::TestParamInfo<AllAlarmsCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- a frame that cannot be set up

struct FrameFaultCase {
    const char *name;
    const char *fault;
};

void PrintTo(const FrameFaultCase &c, std::ostream *os) { *os << c.name; }

struct AlarmScreenFrameFault : AlarmScreenTest, ::testing::WithParamInterface<FrameFaultCase> {};

TEST_P(AlarmScreenFrameFault, EndsTheScreenAndTheProgramWithOneWritingNothing) {
    phone::Config c = config();
    c.faults.insert(GetParam().fault);
    boot(c);
    phone::Process *p = phone->launch("alarms");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(phone->exit_code(p), 1) << "a screen that could not be set up is a failed run";
    EXPECT_TRUE(log->of("registry-set").empty());
    EXPECT_EQ(phone->windows_of(p->pid), 0u);
    EXPECT_EQ(log->of("exit").back().num("gdi"), 0);
}

INSTANTIATE_TEST_SUITE_P(AlarmScreen, AlarmScreenFrameFault,
                         ::testing::Values(FrameFaultCase{"FullScreen", "SHInitDialog"},
                                           FrameFaultCase{"MenuBar", "SHCreateMenuBar"},
                                           FrameFaultCase{"NoDialog", "CreateWindowExW:#32770"}),
                         [](const ::testing::TestParamInfo<FrameFaultCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- a control that cannot be made

// Every class of control the screen's templates hold. Without one of them the screen would
// read that part of every alarm as nothing (00:00, every day, the default description,
// off), and Done would save it so; instead the screen is not made.
const char *const kScreenControlClasses[] = {"BUTTON", "EDIT", "SysDateTimePick32", "LISTBOX", "msctls_updown32"};

TEST_F(AlarmScreenTest, TheControlFaultCasesHoldEveryClassOfBothLayouts) {
    std::set<std::string> table(std::begin(kScreenControlClasses), std::end(kScreenControlClasses));
    for (auto [width, height] : {std::pair{240, 320}, std::pair{320, 240}}) {
        phone::Config c = config();
        c.screen_width = width;
        c.screen_height = height;
        boot(c);
        open();
        std::set<std::string> classes;
        for (HWND h = GetWindow(screen(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
            classes.insert(phone::to_utf8(phone->class_of(h)));
        EXPECT_EQ(classes, table) << width << "x" << height;
        menu({'4'});  // Cancel
        ASSERT_EQ(phone->exit_code(editor), 0);
        log.reset();
        phone.reset();
    }
}

struct ControlFaultCase {
    const char *control_class;
    int width, height;
};

void PrintTo(const ControlFaultCase &c, std::ostream *os) {
    *os << c.control_class << " at " << c.width << "x" << c.height;
}

struct AlarmScreenControlFault : AlarmScreenTest, ::testing::WithParamInterface<ControlFaultCase> {};

TEST_P(AlarmScreenControlFault, EndsTheProgramWithOneTouchingNoAlarm) {
    const ControlFaultCase &fault = GetParam();
    phone::Config c = config();
    c.screen_width = fault.width;
    c.screen_height = fault.height;
    boot(c);
    store(0, {1, 6 * 60 + 30, 31, u"Weekdays"});
    store(1, {1, 7 * 60 + 30, 96, u"Weekend"});
    store(2, {0, 9 * 60, 127, u"Late"});
    ASSERT_EQ(phone->exit_code(phone->launch("clocknot")), 0);
    std::vector<std::uint32_t> schedule = phone->kernel().notifications().handles();
    ASSERT_EQ(schedule.size(), 5u + 2u);
    std::vector<Bytes> before;
    for (int slot = 0; slot < 3; ++slot)
        for (const char16_t *name : {u"AlarmFlags", u"AlarmTime", u"AlarmDays", u"AlarmText", u"AlarmHandle"})
            before.push_back(value(slot, name));
    log->clear();

    phone->kernel().set_fault(std::string("CreateWindowExW:") + fault.control_class, true);
    phone::Process *p = phone->launch("alarms");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(phone->exit_code(p), 1) << "a screen that cannot be made whole is a failed run";
    EXPECT_EQ(phone->windows_of(p->pid), 0u);
    ASSERT_EQ(log->of("dialog-error").size(), 1u);
    EXPECT_NE(log->of("dialog-error")[0].str("reason").find(fault.control_class), std::string::npos);
    EXPECT_TRUE(log->of("registry-set").empty());
    EXPECT_TRUE(log->of("notification-clear").empty());
    EXPECT_TRUE(log->of("notification-add").empty());
    EXPECT_TRUE(log->of("broadcast").empty());
    std::vector<Bytes> after;
    for (int slot = 0; slot < 3; ++slot)
        for (const char16_t *name : {u"AlarmFlags", u"AlarmTime", u"AlarmDays", u"AlarmText", u"AlarmHandle"})
            after.push_back(value(slot, name));
    EXPECT_EQ(after, before);
    EXPECT_EQ(phone->kernel().notifications().handles(), schedule);
    auto exits = log->of("exit");
    ASSERT_FALSE(exits.empty());
    EXPECT_EQ(exits.back().num("gdi"), 0);
    EXPECT_EQ(exits.back().num("handles"), 0);
}

std::vector<ControlFaultCase> control_fault_cases() {
    std::vector<ControlFaultCase> cases;
    for (const char *cls : kScreenControlClasses)
        for (auto [width, height] : {std::pair{240, 320}, std::pair{320, 240}}) cases.push_back({cls, width, height});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AlarmScreen, AlarmScreenControlFault, ::testing::ValuesIn(control_fault_cases()),
                         [](const ::testing::TestParamInfo<ControlFaultCase> &i) {
                             return std::string(i.param.control_class) + "_" +
                                    (i.param.width > i.param.height ? "landscape" : "portrait");
                         });

// ---------------------------------------------------------------- the menu in every language

TEST_F(AlarmScreenTest, TheSettingsSubMenuCoversTheMenusItemsWholeOrNotAtAllInEveryLanguage) {
    for (const char *locale :
         {"en_US", "de_DE", "fr_FR", "es_ES", "it_IT", "nl_NL", "fi_FI", "ko_KR", "ja_JP", "zh_CN"})
        for (auto [width, height] : {std::pair{240, 320}, std::pair{320, 240}}) {
            SCOPED_TRACE(std::string(locale) + " at " + std::to_string(width) + "x" + std::to_string(height));
            phone::Config c = config();
            c.memory = true;
            c.data_dir.clear();
            c.locale = locale;
            c.screen_width = width;
            c.screen_height = height;
            boot(c);
            open();
            menu({'3'});
            ASSERT_EQ(phone->shell().open_menu().size(), 2u);
            EXPECT_EQ(phone::testing::partly_covered_items(phone->shell()), std::vector<std::string>{});
            log.reset();
            phone.reset();
        }
}

// ---------------------------------------------------------------- what initialisation gives each slot

TEST_F(AlarmScreenTest, EachSlotIsSetUpForThePhone) {
    boot();
    phone->add_program(alarms_program_built_in());                         // its fonts are looked at below
    for (int slot = 0; slot < 3; ++slot) store(slot, {1, 300, 127, u""});  // AlarmText: its NUL alone
    open();
    RECT dialog;
    GetWindowRect(screen(), &dialog);
    HDC dc = CreateCompatibleDC(nullptr);
    struct SlotSetUp {
        int slot;
        int separator_top;  // dialog units, as in the template; 0 for none
    };
    for (SlotSetUp s : {SlotSetUp{0, 0}, SlotSetUp{1, 29}, SlotSetUp{2, 59}}) {
        SCOPED_TRACE(s.slot);
        int description = id(s.slot, IDC_ALARM_TEXT);
        EXPECT_EQ(text(description), u"Alarm " + phone::to_utf16(std::to_string(s.slot + 1)));
        EXPECT_EQ(send(description, EM_GETINPUTMODE), 0x01000001) << "text-entry mode 1";
        EXPECT_EQ(reinterpret_cast<HFONT>(send(id(s.slot, IDC_ALARM_TIME), WM_GETFONT)), NormalFont);

        SetTextColor(dc, RGB(1, 2, 3));
        SetBkColor(dc, RGB(4, 5, 6));
        SetBkMode(dc, OPAQUE);
        EXPECT_EQ(SendMessageW(screen(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(item(description))),
                  reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG)));
        EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG));
        EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT);

        HWND separator = item(id(s.slot, IDC_ALARM_SEPARATOR));
        if (s.separator_top == 0) {
            EXPECT_EQ(separator, nullptr);
            continue;
        }
        // Stretched across the dialog 2 pixels in from each side, at the template's height.
        RECT top{0, s.separator_top, 0, 0}, rc;
        MapDialogRect(screen(), &top);
        GetWindowRect(separator, &rc);
        OffsetRect(&rc, -dialog.left, -dialog.top);
        RECT expected{2, top.top, dialog.right - dialog.left - 2, top.top + 1};
        EXPECT_TRUE(EqualRect(&rc, &expected))
            << rc.left << "," << rc.top << " " << rc.right - rc.left << "x" << rc.bottom - rc.top;
    }
    DeleteDC(dc);
}

// ---------------------------------------------------------------- what the screen makes of odd values

TEST_F(AlarmScreenTest, OddStoredValuesAreShownAndSavedInTheClocksForm) {
    boot();
    store(0, {2, 300, 0, u"Zero days"});     // flags 2, no day at all
    store(1, {1, 300, 0x85, u"Bit seven"});  // Monday, Wednesday and bit 7
    open();
    EXPECT_EQ(send(id(0, IDC_ALARM_ENABLE), BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(text(id(0, IDC_ALARM_DAYS_SPIN)), u"All days");
    EXPECT_EQ(send(id(1, IDC_ALARM_DAYS), LB_GETSELCOUNT), 2);
    done();
    EXPECT_EQ(value(0, u"AlarmFlags"), Bytes{1});
    EXPECT_EQ(value(0, u"AlarmDays"), Bytes{127});
    EXPECT_EQ(value(1, u"AlarmDays"), Bytes{5});
}

TEST_F(AlarmScreenTest, AnEmptiedDescriptionIsSavedAsTheDefault) {
    boot();
    store(0, {1, 300, 127, u"Gym"});
    open();
    phone->press(VK_DOWN);
    ASSERT_EQ(phone->focus(), item(id(0, IDC_ALARM_TEXT)));
    for (int i = 0; i < 3; ++i) phone->press(VK_TBACK);  // Back is a backspace on this screen
    EXPECT_EQ(text(id(0, IDC_ALARM_TEXT)), u"");
    EXPECT_EQ(phone->foreground(), screen()) << "Back did not leave the screen";
    done();
    EXPECT_EQ(value(0, u"AlarmText"), text_bytes(u"Alarm 1"));
    EXPECT_EQ(value(0, u"Len_AlarmText"), le(7, 4));
}

TEST_F(AlarmScreenTest, AOneCharacterDescriptionIsShownAndSavedAsItIs) {
    boot();
    store(0, {1, 300, 127, u"Z"});
    store(1, {1, 300, 127, u"Gym"});
    open();
    EXPECT_EQ(text(id(0, IDC_ALARM_TEXT)), u"Z");
    // Slot 1's description typed down to one character.
    for (int i = 0; i < 5; ++i) phone->press(VK_DOWN);
    ASSERT_EQ(phone->focus(), item(id(1, IDC_ALARM_TEXT)));
    for (int i = 0; i < 3; ++i) phone->press(VK_TBACK);
    phone->type(u"Q");
    EXPECT_EQ(text(id(1, IDC_ALARM_TEXT)), u"Q");
    done();
    EXPECT_EQ(value(0, u"AlarmText"), text_bytes(u"Z"));
    EXPECT_EQ(value(0, u"Len_AlarmText"), le(1, 4));
    EXPECT_EQ(value(1, u"AlarmText"), text_bytes(u"Q"));
    EXPECT_EQ(value(1, u"Len_AlarmText"), le(1, 4));
}

TEST_F(AlarmScreenTest, ADescriptionLongerThanTheEditsLimitIsShownAndSavedWhole) {
    boot();
    std::u16string longer(30005, u'z');
    longer.replace(0, 4, u"Wake");
    store(0, {1, 300, 127, longer});
    open();
    EXPECT_EQ(text(id(0, IDC_ALARM_TEXT)), longer);
    done();
    EXPECT_EQ(value(0, u"AlarmText"), text_bytes(longer));
    EXPECT_EQ(value(0, u"Len_AlarmText"), le(30005, 4));
}

TEST_F(AlarmScreenTest, APickerWithoutAValidTimeSavesEightOClock) {
    boot();
    store(0, {1, 300, 127, u"Early"});
    open();
    phone->kernel().set_fault("picker-no-time", true);
    done();
    EXPECT_EQ(value(0, u"AlarmTime"), le(480, 2));
}

// ---------------------------------------------------------------- the screen among other programs

TEST_F(AlarmScreenTest, CloseRequestWhileOpenEndsWithZeroAndWritesNothing) {
    boot();
    store(0, {1, 300, 127, u"Early"});
    open();
    std::string before = file();
    menu({'2'});
    PostMessageW(phone->find_window(MAIN_WINDOW_CLASS), WM_CLOSE_REQUEST, 0, 0);
    phone->run();
    EXPECT_EQ(phone->exit_code(editor), 0);
    EXPECT_EQ(file(), before);
    EXPECT_EQ(log->of("exit").back().num("gdi"), 0);
    EXPECT_EQ(phone->kernel().registry().open_keys(editor->pid), 0u);
    EXPECT_EQ(phone->windows_of(editor->pid), 0u);
}

TEST_F(AlarmScreenTest, ASecondRunInOneSessionShowsTheDayListsAndSavesThemUnchanged) {
    boot();
    store(0, {1, 300, 0x60, u"Weekend"});
    store(1, {1, 400, 0x1F, u"Work"});
    store(2, {1, 500, 127, u"Daily"});
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        open();
        EXPECT_EQ(selected_days(0), u"Sat, Sun");
        EXPECT_EQ(selected_days(1), u"Mon, Tue, Wed, Thu, Fri");
        EXPECT_EQ(selected_days(2), u"");
        EXPECT_EQ(text(id(2, IDC_ALARM_DAYS_SPIN)), u"All days");
        done();
        ASSERT_EQ(phone->exit_code(editor), 0);
        EXPECT_EQ(value(0, u"AlarmDays"), Bytes{0x60});
        EXPECT_EQ(value(1, u"AlarmDays"), Bytes{0x1F});
        EXPECT_EQ(value(2, u"AlarmDays"), Bytes{127});
    }
}

TEST_F(AlarmScreenTest, SecondStartBringsTheScreenToTheFront) {
    boot();
    open();
    HWND alarm_screen = screen();
    phone->launch("settings", u"clock.cpl.xml");
    phone->advance(1000);
    ASSERT_NE(phone->foreground(), alarm_screen);
    phone::Process *second = phone->launch("alarms");
    EXPECT_EQ(phone->exit_code(second), 1);
    EXPECT_EQ(phone->foreground(), alarm_screen);
    EXPECT_TRUE(editor->running);
}

TEST_F(AlarmScreenTest, ALocaleChangeReformatsThePickersAndKeepsTheirTimes) {
    boot();
    store(0, {1, 19 * 60 + 5, 127, u"Evening"});
    open();
    EXPECT_EQ(text(id(0, IDC_ALARM_TIME)), u"7:05 PM");
    phone->kernel().locale().set_locale("de_DE");
    phone->run();
    EXPECT_EQ(text(id(0, IDC_ALARM_TIME)), u"19:05");
    EXPECT_EQ(text(id(1, IDC_ALARM_TIME)), u"08:00");
    EXPECT_EQ(picker_minutes(0), 19 * 60 + 5);
}

TEST_F(AlarmScreenTest, ALandscapeScreenUsesItsOwnTemplate) {
    phone::Config c = config();
    c.screen_width = 320;
    c.screen_height = 240;
    boot(c);
    open();
    std::vector<std::int64_t> dialogs;
    for (auto &e : log->of("dialog")) dialogs.push_back(e.num("template"));
    EXPECT_EQ(dialogs, std::vector<std::int64_t>{203});
    RECT picker, days;
    GetWindowRect(item(id(0, IDC_ALARM_TIME)), &picker);
    GetWindowRect(item(id(0, IDC_ALARM_DAYS)), &days);
    EXPECT_EQ(picker.top, days.top) << "time and days share a line";
    EXPECT_LE(days.right, 320) << "the day list ends on the screen";
}

}  // namespace

namespace {

TEST_F(AlarmScreenTest, SoundsFromTheMenuAndBackKeepTheUnsavedEdits) {
    boot();
    open();
    log->clear();
    menu({'2'});       // All Alarms On, not saved
    menu({'3', '1'});  // Settings > Sounds
    phone::Process *settings = phone->process("settings");
    ASSERT_NE(settings, nullptr) << "Settings was started";
    EXPECT_TRUE(settings->running);
    HWND page = phone->foreground();
    ASSERT_NE(page, screen());
    LRESULT selected = SendMessageW(page, LB_GETCURSEL, 0, 0);
    WCHAR label[64] = {};
    SendMessageW(page, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(std::u16string(label), u"Alarm clock") << "seven Down presses and one Up on version 5";
    // The log tells it in the order it happened: the page in front, then the keys for it.
    std::vector<std::string> order;
    for (const auto &e : log->all())
        if ((e.event == "foreground" && e.str("class") == "MSSettingsPage") || e.event == "key-inject")
            if (order.empty() || order.back() != e.event) order.push_back(e.event);
    EXPECT_EQ(order, (std::vector<std::string>{"foreground", "key-inject"}));
    phone->press(VK_TBACK);
    EXPECT_EQ(phone->foreground(), screen());
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(send(id(slot, IDC_ALARM_ENABLE), BM_GETCHECK), BST_CHECKED);
    EXPECT_TRUE(log->of("registry-set").empty()) << "nothing saved";
}

TEST_F(AlarmScreenTest, DateAndTimeFromTheMenuSwitchesTheClockAndThePickersFollow) {
    boot();
    open();
    EXPECT_EQ(text(id(0, IDC_ALARM_TIME)), u"8:00 AM");
    menu({'3', '2'});  // Settings > Date and Time
    phone->advance(1000);
    ASSERT_NE(phone->foreground(), screen());
    phone->press(VK_RIGHT);  // the clock row: 24 hours
    phone->press(VK_TBACK);
    EXPECT_EQ(phone->foreground(), screen());
    EXPECT_EQ(text(id(0, IDC_ALARM_TIME)), u"8:00") << "24 hours, the hour without a leading zero as en_US has it";
    EXPECT_TRUE(log->of("key-inject").empty()) << "Date and Time never injects keys";
}

}  // namespace

namespace {

TEST_F(AlarmScreenTest, AboutFromTheMenuAndCancelKeepTheUnsavedEdits) {
    boot();
    open();
    menu({'2'});  // All Alarms On, not saved
    int volume = phone->shell().volume();
    phone->press(VK_TVOLUMEUP);
    EXPECT_EQ(phone->shell().volume(), volume + 1) << "the alarm screen leaves Volume to the phone";
    menu({'3', '3'});  // Settings > About
    HWND about = phone->foreground();
    ASSERT_NE(about, screen());
    EXPECT_EQ(phone->text_of(about), u"About");
    phone->press(VK_TVOLUMEUP);
    EXPECT_EQ(phone->shell().volume(), volume + 1) << "the About box takes Volume over";
    phone->press(VK_F1);  // Cancel
    EXPECT_EQ(phone->foreground(), screen());
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(send(id(slot, IDC_ALARM_ENABLE), BM_GETCHECK), BST_CHECKED);
    EXPECT_TRUE(editor->running);
}

}  // namespace
