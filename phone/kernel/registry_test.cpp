// The registry as programs see it through the Win32 functions, and its file.
#include "phone/kernel/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "phone/device/phone.h"
#include "phone/kernel/data_folder.h"
#include "phone/kernel/reg_file.h"
#include "phone/kernel/utf.h"
#include "phone/testing/byte_builder.h"
#include "phone/testing/log_capture.h"
#include "phone/testing/scratch_folder.h"

namespace phone {
namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view clock_path = u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0";

using testing::units;

HKEY create(HKEY parent, const WCHAR *path, DWORD *disposition = nullptr) {
    HKEY key = nullptr;
    WCHAR cls[1] = {0};
    DWORD d = 0;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, cls, 0, 0, nullptr, &key, disposition ? disposition : &d),
              ERROR_SUCCESS);
    return key;
}

void set(HKEY key, const WCHAR *name, DWORD type, std::vector<std::uint8_t> data) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
}

// ---------------------------------------------------------------- the functions

class RegistryApi : public ::testing::Test {
protected:
    Phone phone_;
    Registry &registry() { return phone_.kernel().registry(); }
};

TEST_F(RegistryApi, MissingKeysAndValuesAreNotFound) {
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\0", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(registry().has_key(clock_path));  // looking made nothing

    key = create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\0");
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"AlarmText", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, u"AlarmText"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryApi, QueryReportsTheStoredSizeAndWantsRoomForAllOfIt) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\Test");
    set(key, u"Five", REG_BINARY, {1, 2, 3, 4, 5});
    struct Case {
        const char *what;
        bool buffer;
        DWORD size_in;
        LONG result;
        DWORD size_out;
        std::vector<std::uint8_t> buffer_after;
    } cases[] = {
        {"size alone", false, 0, ERROR_SUCCESS, 5, {}},
        {"size alone, whatever came in", false, 100, ERROR_SUCCESS, 5, {}},
        {"buffer one short", true, 4, ERROR_MORE_DATA, 5, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"buffer of no room", true, 0, ERROR_MORE_DATA, 5, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"buffer just right", true, 5, ERROR_SUCCESS, 5, {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE}},
        {"buffer roomier", true, 8, ERROR_SUCCESS, 5, {1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> buffer(8, 0xEE);
        DWORD size = c.size_in, type = 0;
        EXPECT_EQ(RegQueryValueExW(key, u"Five", nullptr, &type, c.buffer ? buffer.data() : nullptr, &size), c.result);
        EXPECT_EQ(size, c.size_out);
        EXPECT_EQ(type, DWORD{REG_BINARY});
        if (c.buffer) {
            EXPECT_EQ(buffer, c.buffer_after);
        }
    }
    // The type is there for those who ask; nobody has to.
    std::uint8_t b[5];
    DWORD size = sizeof b;
    EXPECT_EQ(RegQueryValueExW(key, u"Five", nullptr, nullptr, b, &size), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"Five", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryApi, BadArgumentsAndHandlesAreRefused) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\Test");
    set(key, u"v", REG_BINARY, {1});
    DWORD reserved = 0, size = 1;
    std::uint8_t b = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"v", &reserved, nullptr, &b, &size), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, &b, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"v", 1, REG_BINARY, &b, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_BINARY, nullptr, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, u"line\nbreak", 0, REG_BINARY, &b, 1), ERROR_INVALID_PARAMETER);
    HKEY sub = nullptr;
    WCHAR cls[1] = {0};
    EXPECT_EQ(RegCreateKeyExW(key, u"\\leading", 0, cls, 0, 0, nullptr, &sub, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCreateKeyExW(key, nullptr, 0, cls, 0, 0, nullptr, &sub, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is gone for every function.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, &b, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_BINARY, &b, 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(key, u"", 0, 0, &sub), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // predefined keys stay
}

TEST_F(RegistryApi, NamesIgnoreCaseAndKeepTheCaseTheyWereMadeWith) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\0");
    set(key, u"AlarmFlags", REG_BINARY, {1});
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\microsoft\\CLOCK\\0", 0, 0, &key), ERROR_SUCCESS);
    std::uint8_t flag = 0;
    DWORD size = 1;
    EXPECT_EQ(RegQueryValueExW(key, u"alarmFLAGS", nullptr, nullptr, &flag, &size), ERROR_SUCCESS);
    EXPECT_EQ(flag, 1);
    set(key, u"ALARMFLAGS", REG_BINARY, {0});
    RegCloseKey(key);
    EXPECT_NE(registry().text().find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0]\n\"AlarmFlags\"=hex:00\n"),
              std::string::npos)
        << registry().text();
}

TEST_F(RegistryApi, CreateSaysWhetherItMadeTheKeyAndWorksBelowAnOpenKey) {
    DWORD disposition = 0;
    HKEY clock = create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", &disposition);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    HKEY slot = create(clock, u"1", &disposition);
    EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
    RegCloseKey(slot);
    slot = create(HKEY_LOCAL_MACHINE, u"software\\microsoft\\clock\\1", &disposition);
    EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
    HKEY same = nullptr;
    ASSERT_EQ(RegOpenKeyExW(slot, nullptr, 0, 0, &same), ERROR_SUCCESS);  // a second handle to it
    EXPECT_NE(same, slot);
    EXPECT_EQ(registry().open_keys(0), 3u);
    for (HKEY k : {slot, same, clock}) RegCloseKey(k);
    EXPECT_EQ(registry().open_keys(0), 0u);
    EXPECT_TRUE(registry().has_key(u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1"));
}

TEST_F(RegistryApi, SetReplacesTypeAndBytesAndIsLogged) {
    testing::LogCapture log(phone_.kernel());
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\0");
    set(key, u"AlarmTime", REG_DWORD, {1, 2, 3, 4});
    set(key, u"AlarmTime", REG_BINARY, {0xE0, 0x01});
    EXPECT_EQ(*registry().value(clock_path, u"alarmtime"), (RegValue{u"AlarmTime", REG_BINARY, {0xE0, 0x01}}));
    EXPECT_EQ(RegDeleteValueW(key, u"ALARMTIME"), ERROR_SUCCESS);
    EXPECT_EQ(registry().value(clock_path, u"AlarmTime"), nullptr);
    RegCloseKey(key);

    auto sets = log.of("registry-set");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].str("key"), "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0");
    EXPECT_EQ(sets[1].str("value"), "AlarmTime");
    EXPECT_EQ(sets[1].str("type"), "REG_BINARY");
    EXPECT_EQ(sets[1].str("data"), "e001");
}

TEST_F(RegistryApi, KeysDeeperOrLongerThanThePlatformAllowsAreRefused) {
    std::u16string half;
    for (int i = 0; i < 256; ++i) half += i ? u"\\k" : u"k";
    HKEY deep = create(HKEY_CURRENT_USER, half.c_str());
    HKEY deepest = create(deep, half.c_str());  // 512 levels below the root
    ASSERT_NE(deepest, nullptr);
    struct Case {
        const char *what;
        HKEY parent;
        std::u16string subkey;
    } cases[] = {
        {"a 513th level below an open key", deepest, u"more"},
        {"513 levels at once", HKEY_CURRENT_USER, half + u"\\" + half + u"\\more"},
        {"a name of 256 characters", HKEY_CURRENT_USER, std::u16string(256, u'n')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = reinterpret_cast<HKEY>(1);
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExW(c.parent, c.subkey.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition),
                  ERROR_INVALID_PARAMETER);
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(RegOpenKeyExW(c.parent, c.subkey.c_str(), 0, 0, &key), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_TRUE(registry().tree().find(u"HKEY_CURRENT_USER\\" + half + u"\\" + half)->children().empty());
    EXPECT_EQ(registry().tree().root(u"HKEY_CURRENT_USER")->children().size(), 1u);
    RegCloseKey(deepest);
    RegCloseKey(deep);
}

TEST_F(RegistryApi, InjectedFaultFailsCreatingThatKeyOnly) {
    phone_.kernel().set_fault("RegCreateKeyExW:HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1", true);
    HKEY key = reinterpret_cast<HKEY>(1);
    WCHAR cls[1] = {0};
    EXPECT_NE(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\1", 0, cls, 0, 0, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(registry().has_key(u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1"));
    RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\0"));
    RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\2"));
}

// A test's hook sees each read and write of a value before it is answered: what it changes
// is what the call answers from, and what it refuses fails with its error and changes nothing.
TEST_F(RegistryApi, TheValueHookRunsBeforeEachReadAndWriteAndCanRefuseThem) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\0");
    set(key, u"AlarmText", REG_SZ, units(u"Up"));
    std::vector<std::string> seen;
    registry().set_value_hook([&](Registry::ValueCall call, std::u16string_view path, std::u16string_view name) {
        EXPECT_EQ(path, clock_path);
        seen.push_back((call == Registry::ValueCall::query ? "query " : "set ") + to_utf8(name));
        if (name == u"AlarmText" && call == Registry::ValueCall::query)
            registry().put(clock_path, name, REG_SZ, units(u"Longer"));
        return name == u"AlarmDays" ? LONG{ERROR_ACCESS_DENIED} : LONG{ERROR_SUCCESS};
    });
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"AlarmText", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u) << "the value as the hook left it";
    testing::LogCapture log(phone_.kernel());
    std::uint8_t day = 1;
    EXPECT_EQ(RegSetValueExW(key, u"AlarmDays", 0, REG_BINARY, &day, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(registry().value(clock_path, u"AlarmDays"), nullptr);
    EXPECT_TRUE(log.of("registry-set").empty());
    EXPECT_EQ(RegQueryValueExW(key, u"AlarmDays", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(seen, (std::vector<std::string>{"query AlarmText", "set AlarmDays", "query AlarmDays"}));
    registry().set_value_hook(nullptr);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// ---------------------------------------------------------------- handles of processes

HKEY g_handed_over;
LONG g_foreign_result;

int OpenAndLeaveMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    g_handed_over = create(HKEY_LOCAL_MACHINE, u"Software\\Left");
    set(g_handed_over, u"v", REG_BINARY, {7});
    return 0;  // without closing it
}

int UseForeignMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    std::uint8_t b;
    DWORD size = 1;
    g_foreign_result = RegQueryValueExW(g_handed_over, u"v", nullptr, nullptr, &b, &size);
    return 0;
}

TEST(RegistryHandles, BelongToTheirProcessAndCloseWhenItEnds) {
    Phone phone;
    phone.add_program({"leaver", &OpenAndLeaveMain});
    phone.add_program({"user", &UseForeignMain});
    Process *leaver = phone.launch("leaver");
    ASSERT_NE(leaver, nullptr);
    EXPECT_EQ(phone.kernel().registry().open_keys(leaver->pid), 0u);

    // Handles of a process that still runs are not another's either.
    HKEY mine = create(HKEY_LOCAL_MACHINE, u"Software\\Left");
    g_handed_over = mine;
    phone.launch("user");
    EXPECT_EQ(g_foreign_result, ERROR_INVALID_HANDLE);
    EXPECT_EQ(phone.kernel().registry().open_keys(0), 1u);
    RegCloseKey(mine);
}

// ---------------------------------------------------------------- the file

class RegistryFile : public ::testing::Test {
protected:
    Config config() const {
        Config c;
        c.memory = false;
        c.data_dir = dir_;
        return c;
    }
    fs::path file() const { return dir_ / "registry.reg"; }
    std::string file_text() const { return read_whole_file(file()).value_or("<no file>"); }
    void write(const fs::path &path, std::string_view text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Boots a phone that must not boot and returns why.
    BootError boot_fails(const Config &c) {
        try {
            Phone phone(c);
        } catch (const BootError &e) {
            return e;
        }
        ADD_FAILURE() << "the phone booted";
        return BootError("", 0);
    }

    testing::ScratchFolder scratch_{"registry"};
    const fs::path dir_ = scratch_ / "data";  // made by the phone that boots on it
};

TEST_F(RegistryFile, ChangesReachTheFileWhenTheRunReachesIdle) {
    write(file(),
          "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Other]\n\n"
          "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0]\n\"AlarmFlags\"=hex:00\n");
    const std::string before = file_text();
    Phone phone(config());
    HKEY other = create(HKEY_LOCAL_MACHINE, u"Other");
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\0");
    set(key, u"AlarmFlags", REG_BINARY, {1});
    RegCloseKey(other);
    RegCloseKey(key);
    EXPECT_EQ(file_text(), before);  // closing a key is no commit
    phone.run();
    EXPECT_NE(file_text().find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0]\n\"AlarmFlags\"=hex:01\n"),
              std::string::npos)
        << file_text();

    key = create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock\\0");
    set(key, u"AlarmFlags", REG_BINARY, {2});
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_NE(file_text().find("\"AlarmFlags\"=hex:02\n"), std::string::npos) << file_text();
    RegCloseKey(key);
}

TEST_F(RegistryFile, ReadingWritesNothing) {
    write(file(), "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=hex:01\n");
    std::string before = file_text();
    {
        Phone phone(config());
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"a", 0, 0, &key), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    EXPECT_EQ(file_text(), before);  // a person's layout survives a phone that only read
}

TEST_F(RegistryFile, EveryValueTypeComesBackAfterAReboot) {
    const std::vector<RegValue> values = {
        {u"Text", REG_SZ, units(std::u16string(u"Wake up\0", 8))},
        {u"NoNul", REG_SZ, units(u"abc")},
        {u"Odd", REG_SZ, {0x41, 0x00, 0x42}},
        {u"Empty", REG_SZ, {}},
        {u"Count", REG_DWORD, {7, 0, 0, 0}},
        {u"Handles", REG_BINARY, std::vector<std::uint8_t>(28, 0)},
        {u"Expand", REG_EXPAND_SZ, units(std::u16string(u"%x%\0", 4))},
        {u"Multi", REG_MULTI_SZ, units(std::u16string(u"a\0b\0\0", 5))},
        {u"Quad", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {u"", REG_NONE, {}},
    };
    {
        Phone phone(config());
        HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\Types");
        for (const auto &v : values) set(key, v.name.c_str(), v.type, v.data);
        RegCloseKey(key);
    }
    Phone phone(config());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Types", 0, 0, &key), ERROR_SUCCESS);
    for (const auto &v : values) {
        SCOPED_TRACE(std::string(v.name.begin(), v.name.end()));
        std::vector<std::uint8_t> buffer(64);
        DWORD type = 0, size = static_cast<DWORD>(buffer.size());
        ASSERT_EQ(RegQueryValueExW(key, v.name.c_str(), nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
        buffer.resize(size);
        EXPECT_EQ(type, v.type);
        EXPECT_EQ(buffer, v.data);
    }
    RegCloseKey(key);
}

TEST_F(RegistryFile, MalformedFileStopsThePhoneAndIsLeftAsItWas) {
    const std::string broken = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=hex:01,0g\n";
    write(file(), broken);
    BootError e = boot_fails(config());
    EXPECT_EQ(e.exit_code, 2);
    std::string what = e.what();
    EXPECT_NE(what.find(file().string() + ":4:"), std::string::npos) << what;
    EXPECT_NE(what.find("\"0g\""), std::string::npos) << what;
    EXPECT_EQ(file_text(), broken);
    // And the folder is free again for the phone that comes after the fix.
    write(file(), "Windows Registry Editor Version 5.00\n");
    EXPECT_NO_THROW(Phone phone(config()));
}

TEST_F(RegistryFile, SecondPhoneOnTheFolderStopsAtOnceNamingIt) {
    Phone first(config());
    BootError e = boot_fails(config());
    EXPECT_EQ(e.exit_code, 3);
    EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
    // The first phone goes on as before.
    RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Software\\StillMine"));
    first.run();
    EXPECT_NE(file_text().find("StillMine"), std::string::npos);
}

TEST_F(RegistryFile, ImportsAreMergedAtBootAndLast) {
    write(file(),
          "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\0]\n"
          "\"AlarmFlags\"=hex:00\n\"Other\"=hex:05\n");
    auto import = dir_ / "in" / "alarms.reg";
    write(import,
          "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\software\\microsoft\\clock\\0]\n"
          "\"AlarmFlags\"=hex:01\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1]\n\"AlarmFlags\"=hex:01\n");
    Config c = config();
    c.imports = {import};
    {
        Phone phone(c);
        auto &reg = phone.kernel().registry();
        EXPECT_EQ(reg.value(clock_path, u"AlarmFlags")->data, std::vector<std::uint8_t>{1});
        EXPECT_EQ(reg.value(clock_path, u"Other")->data, std::vector<std::uint8_t>{5});
        EXPECT_NE(reg.value(u"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Clock\\1", u"AlarmFlags"), nullptr);
    }
    Phone again(config());  // no import this time
    EXPECT_EQ(again.kernel().registry().value(clock_path, u"AlarmFlags")->data, std::vector<std::uint8_t>{1});
}

TEST_F(RegistryFile, BadOrMissingImportStopsThePhoneAndTouchesNothing) {
    write(file(), "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\A]\n");
    std::string before = file_text();
    auto import = dir_ / "bad.reg";
    write(import, "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\B]\n\"v\"=nonsense\n");
    Config c = config();
    c.imports = {import};
    BootError e = boot_fails(c);
    EXPECT_EQ(e.exit_code, 2);
    EXPECT_NE(std::string(e.what()).find(import.string() + ":3:"), std::string::npos) << e.what();
    c.imports = {dir_ / "nowhere.reg"};
    e = boot_fails(c);
    EXPECT_NE(std::string(e.what()).find("nowhere.reg"), std::string::npos) << e.what();
    EXPECT_EQ(file_text(), before);
}

TEST_F(RegistryFile, AnImportThatIsNoRegularFileOrTooLargeIsRefusedBeforeItIsRead) {
    fs::create_directories(dir_);
    const fs::path fifo = dir_ / "pipe.reg", huge = dir_ / "huge.reg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // 17 MiB that take no room: refused for their size, never read.
    std::ofstream(huge) << reg_header << "\n";
    fs::resize_file(huge, 17 * 1024 * 1024);
    struct Case {
        fs::path import;
        const char *reason;
    };
    for (const Case &c : {Case{"/dev/zero", "is not a regular file but a character device"},
                          Case{fifo, "is not a regular file but a pipe"}, Case{huge, "is larger than 16 MiB"}}) {
        Config conf = config();
        conf.imports = {c.import};
        BootError e = boot_fails(conf);
        EXPECT_EQ(e.exit_code, 2);
        EXPECT_NE(std::string(e.what()).find(c.import.string() + ": " + c.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(file_text(), "<no file>");
}

// A registry.reg cut short (a full disk, a copy stopped half way) at whatever byte is
// refused, or boots to exactly the values of its whole lines: never to a value read from a
// part of its line ("dword:0000" of "dword:00000007", "Wak" of "Wake up").
TEST_F(RegistryFile, AFileCutAtAnyByteIsRefusedOrReadAsItsWholeLines) {
    {
        Phone phone(config());
        Kernel &kernel = phone.kernel();
        auto &reg = kernel.registry();
        reg.put(clock_path, u"AlarmText", REG_SZ, units(std::u16string(u"Wake up\0", 8)));
        reg.put(clock_path, u"AlarmFlags", REG_DWORD, {7, 0, 0, 0});
        reg.put(clock_path, u"AlarmHandle", REG_BINARY, std::vector<std::uint8_t>(40, 0xab));
        reg.put(u"HKEY_LOCAL_MACHINE\\Software\\Other", u"Odd", 0x42, {1, 2});
    }
    const std::string whole = file_text();
    ASSERT_NE(whole.find("\\\n"), std::string::npos) << "a value on two lines: " << whole;
    const std::vector<RegEdit> edits = parse_reg(whole);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        const std::string part = whole.substr(0, cut);
        write(file(), part);
        const int whole_lines = static_cast<int>(std::count(part.begin(), part.end(), '\n'));
        try {
            Phone phone(config());
            Kernel &kernel = phone.kernel();
            EXPECT_TRUE(cut > 0 && part.back() == '\n') << "booted on a part of a line";
            std::size_t held = 0;
            for (const RegEdit &e : edits) {
                if (e.kind != RegEdit::Kind::Value) continue;
                const RegValue *v = kernel.registry().value(e.key, e.value.name);
                if (e.line <= whole_lines) {
                    ++held;
                    EXPECT_TRUE(v && *v == e.value) << "line " << e.line;
                } else {
                    EXPECT_EQ(v, nullptr) << "line " << e.line;
                }
            }
            std::size_t values = 0;
            for (const auto &root : kernel.registry().tree().roots())
                for (const RegKey *k : root->children())
                    for (std::vector<const RegKey *> keys{k}; !keys.empty();) {
                        const RegKey *key = keys.back();
                        keys.pop_back();
                        values += key->values().size();
                        for (const RegKey *c : key->children()) keys.push_back(c);
                    }
            EXPECT_EQ(values, held);
        } catch (const BootError &e) {
            EXPECT_EQ(e.exit_code, 2);
            EXPECT_NE(std::string(e.what()).find(file().string() + ":"), std::string::npos) << e.what();
        }
        EXPECT_EQ(file_text(), part) << "left as it was";
    }
}

// A key too deep for the platform stops the boot with its line; it used to crash the
// phone (recursion as deep as the key) or write a file of hundreds of megabytes.
TEST_F(RegistryFile, ImportOfAKeyDeeperThanThePlatformAllowsStopsTheBoot) {
    auto import = dir_ / "deep.reg";
    std::string deep = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE";
    for (int i = 0; i < 50000; ++i) deep += "\\k";
    write(import, deep + "]\n\"v\"=hex:01\n");
    Config c = config();
    c.imports = {import};
    BootError e = boot_fails(c);
    EXPECT_EQ(e.exit_code, 2);
    EXPECT_NE(std::string(e.what()).find(import.string() + ":3: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("512 levels"), std::string::npos) << e.what();
    EXPECT_EQ(file_text(), "<no file>");
}

// A file a person made read-only (or private) stays so when the phone rewrites it.
TEST_F(RegistryFile, RewrittenFileKeepsTheModeOfTheOneItReplaces) {
    for (auto mode : {fs::perms(0444), fs::perms(0600), fs::perms(0640)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        write(file(), "Windows Registry Editor Version 5.00\n");
        fs::permissions(file(), mode);
        {
            Phone phone(config());
            RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Software\\Changed"));
        }
        EXPECT_NE(file_text().find("Changed"), std::string::npos) << file_text();
        EXPECT_EQ(fs::status(file()).permissions(), mode);
        fs::permissions(file(), fs::perms(0644));
        fs::remove(file());
    }
}

TEST_F(RegistryFile, FailedSaveKeepsTheChangesForTheNextOne) {
    Phone phone(config());
    testing::LogCapture log(phone.kernel());
    phone.kernel().set_fault("registry-save", true);
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\A");
    set(key, u"first", REG_BINARY, {1});
    RegCloseKey(key);
    phone.run();
    EXPECT_EQ(file_text(), "<no file>");
    EXPECT_EQ(log.of("registry-save-failed").size(), 1u);

    phone.kernel().set_fault("registry-save", false);
    key = create(HKEY_LOCAL_MACHINE, u"Software\\A");
    set(key, u"second", REG_BINARY, {2});
    RegCloseKey(key);
    phone.run();
    EXPECT_NE(file_text().find("\"first\"=hex:01\n\"second\"=hex:02\n"), std::string::npos) << file_text();
}

TEST_F(RegistryFile, KeysAProcessLeftOpenAreSavedWhenItEnds) {
    Phone phone(config());
    phone.add_program({"leaver", &OpenAndLeaveMain});
    phone.launch("leaver");
    EXPECT_NE(file_text().find("[HKEY_LOCAL_MACHINE\\Software\\Left]\n\"v\"=hex:07\n"), std::string::npos)
        << file_text();
}

TEST_F(RegistryFile, PhoneInMemoryWritesNothing) {
    Config c = config();
    c.memory = true;
    {
        Phone phone(c);
        RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Software\\A"));
    }
    EXPECT_FALSE(fs::exists(dir_));
}

}  // namespace
}  // namespace phone
