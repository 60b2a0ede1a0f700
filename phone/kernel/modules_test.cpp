// The module table and the platform's resource functions on a running phone: the system
// resource library by its names, per-process references, the language a string comes
// in, LoadStringW's buffer rules, and a program's own resources.
#include "phone/kernel/modules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "phone/device/phone.h"
#include "phone/gdi/gdi.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/utf.h"
#include "phone/testing/byte_builder.h"
#include "phone/testing/log_capture.h"

namespace phone {
namespace {

using testing::Bytes;
using testing::ResFile;

constexpr UINT kClock = 25001, kAlarm = 25003;

std::u16string load(HINSTANCE h, UINT id) {
    WCHAR buf[64];
    const int n = LoadStringW(h, id, buf, 64);
    EXPECT_EQ(static_cast<std::size_t>(n), std::u16string(buf).size());
    return buf;
}

// ---------------------------------------------------------------- the system library

TEST(SystemLibrary, LoadsByItsNames) {
    struct Case {
        const char16_t *name;
        bool found;
    };
    const Case cases[] = {
        {u"\\windows\\tapres.dll", true},
        {u"\\WINDOWS\\TapRes.DLL", true},
        {u"tapres.dll", true},
        {u"TAPRES", true},  // the loader adds ".dll" to a name without an extension
        {u"\\windows\\tapres", true},
        {u"\\windows\\other.dll", false},
        {u"\\temp\\tapres.dll", false},
        {u"tapres.exe", false},
        {u"", false},
    };
    Phone phone;
    for (const Case &c : cases) {
        SetLastError(0);
        HMODULE h = LoadLibraryW(c.name);
        EXPECT_EQ(h != nullptr, c.found) << to_utf8(c.name);
        if (h) {
            EXPECT_EQ(load(h, kAlarm), u"Alarm");
            EXPECT_TRUE(FreeLibrary(h));
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << to_utf8(c.name);
        }
    }
    EXPECT_EQ(phone.kernel().modules().library_refs(0), 0u);
}

TEST(SystemLibrary, AbsentWhenThePhoneHasNoneOrItIsFaulted) {
    Config without;
    without.tapres = false;
    Config faulted;
    faulted.faults.insert("tapres");
    for (const Config &cfg : {without, faulted}) {
        Phone phone(cfg);
        EXPECT_EQ(LoadLibraryW(u"\\windows\\tapres.dll"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        EXPECT_EQ(phone.kernel().modules().library_refs(0), 0u);
    }
    // The fault can come and go while the phone runs.
    Phone phone;
    phone.kernel().set_fault("tapres", true);
    EXPECT_EQ(LoadLibraryW(u"tapres.dll"), nullptr);
    phone.kernel().set_fault("tapres", false);
    HMODULE h = LoadLibraryW(u"tapres.dll");
    EXPECT_NE(h, nullptr);
    FreeLibrary(h);
}

TEST(SystemLibrary, ReferencesAreCounted) {
    Phone phone;
    Modules &modules = phone.kernel().modules();
    HMODULE a = LoadLibraryW(u"\\windows\\tapres.dll");
    HMODULE b = LoadLibraryW(u"tapres.dll");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);  // one module, two references
    EXPECT_EQ(modules.library_refs(0), 2u);
    EXPECT_EQ(GetModuleHandleW(u"TAPRES.DLL"), a);
    EXPECT_EQ(modules.library_refs(0), 2u) << "GetModuleHandleW adds no reference";

    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(modules.library_refs(0), 1u);
    EXPECT_EQ(load(a, kClock), u"Clock") << "still loaded";
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(modules.library_refs(0), 0u);

    // Gone: the handle no longer reaches the library.
    EXPECT_FALSE(FreeLibrary(a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetModuleHandleW(u"tapres.dll"), nullptr);
    WCHAR buf[8] = u"xxxxxxx";
    EXPECT_EQ(LoadStringW(a, kClock, buf, 8), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(FindResourceW(a, MAKEINTRESOURCE(1563), RT_STRING), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // Loaded again, it answers as before.
    HMODULE again = LoadLibraryW(u"tapres.dll");
    EXPECT_EQ(load(again, kAlarm), u"Alarm");
    FreeLibrary(again);
}

struct LibraryUse {
    HINSTANCE instance = nullptr;
    HMODULE own = nullptr;
    HMODULE library = nullptr;
    std::size_t refs = 0;
    std::u16string alarm;
} g_use;

int LibraryUserMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    g_use.instance = instance;
    g_use.own = GetModuleHandleW(NULL);
    g_use.library = LoadLibraryW(u"\\windows\\tapres.dll");
    LoadLibraryW(u"tapres.dll");
    g_use.refs = kernel().modules().library_refs(GetCurrentProcessId());
    WCHAR buf[32];
    LoadStringW(g_use.library, kAlarm, buf, 32);
    g_use.alarm = buf;
    if (cmdline[0] == u'f') FreeLibrary(g_use.library);
    return 0;  // whatever is still held goes with the process
}

TEST(SystemLibrary, AProcessLosesItsReferencesWhenItEnds) {
    for (const char16_t *cmdline : {u"keep", u"free one"}) {
        g_use = {};
        Config cfg;
        cfg.locale = "de_DE";
        Phone phone(cfg);
        testing::LogCapture log(phone.kernel());
        phone.add_program({"user", &LibraryUserMain});
        Process *p = phone.launch("user", cmdline);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(phone.exit_code(p), 0);
        EXPECT_NE(g_use.instance, nullptr);
        EXPECT_EQ(g_use.own, g_use.instance) << "GetModuleHandleW(NULL) is the instance WinMain got";
        EXPECT_EQ(g_use.refs, 2u);
        EXPECT_EQ(g_use.alarm, u"Wecker");
        EXPECT_EQ(phone.kernel().modules().library_refs(p->pid), 0u) << to_utf8(cmdline);
        // The driver never held the process's references.
        EXPECT_FALSE(FreeLibrary(g_use.library));
        // Two loads, and as many references given back, by FreeLibrary or at the end.
        std::int64_t loaded = 0, freed = 0;
        for (const auto &e : log.of("library-load"))
            if (e.num("pid") == p->pid && e.num("ok")) ++loaded;
        for (const auto &e : log.of("library-free"))
            if (e.num("pid") == p->pid) {
                freed += e.num("refs");
                EXPECT_EQ(e.str("name"), "\\windows\\tapres.dll") << "the library's path, as the program loads it";
            }
        EXPECT_EQ(loaded, 2);
        EXPECT_EQ(freed, 2) << to_utf8(cmdline);
    }
}

// ---------------------------------------------------------------- strings

TEST(StringLoading, FollowsThePhonesLocale) {
    struct Case {
        const char *locale;
        std::u16string clock, alarm;
    };
    const Case cases[] = {
        {"en_US", u"Clock", u"Alarm"},      {"de_DE", u"Uhr", u"Wecker"},   {"de_CH", u"Uhr", u"Wecker"},
        {"fr_FR", u"Horloge", u"Alarme"},   {"es_ES", u"Reloj", u"Alarma"}, {"es_MX", u"Reloj", u"Alarma"},
        {"it_IT", u"Orologio", u"Sveglia"}, {"nl_NL", u"Klok", u"Alarm"},   {"fi_FI.UTF-8", u"Kello", u"Herätys"},
        {"ko-KR", u"시계", u"알람"},        {"ko", u"시계", u"알람"},       {"pt_BR", u"Clock", u"Alarm"},
        {"C", u"Clock", u"Alarm"},          {"en_GB", u"Clock", u"Alarm"},
    };
    Phone phone;
    HMODULE h = LoadLibraryW(u"tapres.dll");
    ASSERT_NE(h, nullptr);
    // The locale is read at every call, so a change while the library is loaded shows.
    for (const Case &c : cases) {
        phone.kernel().mutable_config().locale = c.locale;
        EXPECT_EQ(load(h, kClock), c.clock) << c.locale;
        EXPECT_EQ(load(h, kAlarm), c.alarm) << c.locale;
    }
    FreeLibrary(h);
}

TEST(StringLoading, BufferLimits) {
    Config cfg;
    cfg.locale = "de_DE";
    Phone phone(cfg);
    HINSTANCE h = LoadLibraryW(u"tapres.dll");
    struct Case {
        int buffer_max;
        int result;
        std::u16string text;
    };
    const Case cases[] = {{1024, 6, u"Wecker"}, {7, 6, u"Wecker"}, {6, 5, u"Wecke"}, {2, 1, u"W"}, {1, 0, u""}};
    for (const Case &c : cases) {
        WCHAR buf[16];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(LoadStringW(h, kAlarm, buf, c.buffer_max), c.result) << c.buffer_max;
        EXPECT_EQ(std::u16string(buf), c.text) << c.buffer_max;
        EXPECT_EQ(buf[c.result + 1], u'#') << "nothing written past the terminator";
    }

    // No room at all: the buffer receives a read-only pointer to the text itself.
    const WCHAR *text = nullptr;
    EXPECT_EQ(LoadStringW(h, kAlarm, reinterpret_cast<LPWSTR>(&text), 0), 6);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 6), u"Wecker");

    struct Missing {
        UINT id;
        const char *why;
    };
    for (const Missing &m : {Missing{25002, "empty slot of a block"}, Missing{25000 + 16, "no such block"},
                             Missing{0x10000, "beyond 16 bits"}}) {
        WCHAR buf[8] = u"xxxxxxx";
        EXPECT_EQ(LoadStringW(h, m.id, buf, 8), 0) << m.why;
        EXPECT_EQ(buf[0], 0) << m.why;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << m.why;
    }
    WCHAR untouched[4] = u"abc";
    EXPECT_EQ(LoadStringW(h, kAlarm, untouched, -1), 0);
    EXPECT_EQ(std::u16string(untouched), u"abc");
    EXPECT_EQ(LoadStringW(h, kAlarm, nullptr, 8), 0);
    FreeLibrary(h);
}

// ---------------------------------------------------------------- a program's resources

Bytes string_block(std::initializer_list<std::pair<unsigned, std::u16string>> entries) {
    std::u16string slots[16];
    for (const auto &[index, text] : entries) slots[index] = text;
    Bytes b;
    for (const std::u16string &s : slots) {
        b.u16(static_cast<unsigned>(s.size()));
        for (char16_t c : s) b.u16(c);
    }
    return b;
}

Bytes one_bit_icon(int size) {
    Bytes b;
    b.u32(40).u32(size).u32(2 * size).u16(1).u16(1).u32(0).u32(0).u32(0).u32(0).u32(2).u32(0);
    b.u32(0x00000000).u32(0x00FFFFFF);
    for (int row = 0; row < size; ++row) b.u32(0xFFFFFFFF);
    for (int row = 0; row < size; ++row) b.u32(0);
    return b;
}

Bytes icon_group() {
    Bytes g;
    g.u16(0).u16(1).u16(2);
    g.u8(16).u8(16).u8(2).u8(0).u16(1).u16(1).u32(static_cast<std::uint32_t>(one_bit_icon(16).size())).u16(1);
    g.u8(32).u8(32).u8(2).u8(0).u16(1).u16(1).u32(static_cast<std::uint32_t>(one_bit_icon(32).size())).u16(2);
    return g;
}

Bytes logo() {
    Bytes b;
    b.u32(40).u32(1).u32(1).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    b.u8(0x30).u8(0x20).u8(0x10).u8(0);
    return b;
}

Bytes dialog() {
    Bytes b;
    b.u32(0x90000040).u32(0).u16(0).u16(0).u16(0).u16(126).u16(400).u16(0).u16(0).str(u"").u16(10).str(u"Nina");
    return b;
}

// Resources as res/alarms.rc would give them: strings in two languages, a dialog, a
// menu-bar record, a named bitmap, an icon group, a resource of a named type.
ResFile program_resources() {
    ResFile f;
    f.add(6, 100 / 16 + 1, 0x0409, string_block({{100 % 16, u"Done"}, {101 % 16, u"Settings"}}).vec());
    f.add(6, 100 / 16 + 1, 0x0007, string_block({{100 % 16, u"Fertig"}}).vec());  // German, any country
    f.add(5, 200, 0x0409, dialog().vec());
    f.add(10, 101, 0x0409, Bytes().u16(101).u16(0).vec());
    f.add(2, u"LOGO", 0x0409, logo().vec());
    f.add(2, u"BROKEN", 0x0409, Bytes().u32(40).vec());
    f.add(3, 1, 0x0409, one_bit_icon(16).vec());
    f.add(3, 2, 0x0409, one_bit_icon(32).vec());
    f.add(14, 1, 0x0409, icon_group().vec());
    f.add(u"SHMENUBAR", 102, 0x0409, {9, 8, 7, 6});
    return f;
}

class ProgramResources : public ::testing::Test {
protected:
    ProgramResources() : res_(program_resources()) {
        // At an odd address, as an embedded array may be: the module copies it aligned.
        shifted_.assign(1, 0);
        shifted_.insert(shifted_.end(), res_.vec().begin(), res_.vec().end());
        instance_ =
            phone_.kernel().modules().load_program_module({"alarms", nullptr, shifted_.data() + 1, res_.size()});
    }
    Phone phone_;
    ResFile res_;
    std::vector<std::uint8_t> shifted_;
    HINSTANCE instance_ = nullptr;
};

TEST_F(ProgramResources, FoundByOrdinalAndByName) {
    struct Case {
        const WCHAR *name;
        const WCHAR *type;
        std::size_t size;
    };
    const Case cases[] = {
        {MAKEINTRESOURCE(200), RT_DIALOG, dialog().size()},
        {u"#200", RT_DIALOG, dialog().size()},
        {MAKEINTRESOURCE(101), RT_RCDATA, 4},
        {u"LOGO", RT_BITMAP, logo().size()},
        {u"Logo", u"#2", logo().size()},
        {MAKEINTRESOURCE(102), u"shmenubar", 4},
    };
    for (const Case &c : cases) {
        HRSRC r = FindResourceW(instance_, c.name, c.type);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(SizeofResource(instance_, r), c.size);
        HGLOBAL g = LoadResource(instance_, r);
        const void *data = LockResource(g);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data, g) << "a loaded resource is its data";
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 4, 0u);
    }
    HRSRC r = FindResourceW(instance_, MAKEINTRESOURCE(200), RT_DIALOG);
    const DialogTemplate t =
        parse_dialog_template(LockResource(LoadResource(instance_, r)), SizeofResource(instance_, r));
    EXPECT_EQ(t.face, u"Nina");
    EXPECT_EQ(t.cy, 400);
    HRSRC bar = FindResourceW(instance_, MAKEINTRESOURCE(102), u"SHMENUBAR");
    const auto *bytes = static_cast<const std::uint8_t *>(LockResource(LoadResource(instance_, bar)));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{9, 8, 7, 6}));

    // A bare pointer into a resource finds its resource again, and what is left of it.
    Modules &modules = phone_.kernel().modules();
    EXPECT_EQ(modules.resource_at(bytes), NameOrId::ordinal(102));
    EXPECT_EQ(modules.resource_bytes_from(bytes), 4u);
    EXPECT_EQ(modules.resource_bytes_from(bytes + 3), 1u);
    EXPECT_EQ(modules.resource_bytes_from(bytes + 4), std::nullopt) << "one past the end is outside it";
    const std::uint8_t elsewhere[4] = {};
    EXPECT_EQ(modules.resource_bytes_from(elsewhere), std::nullopt);
}

TEST_F(ProgramResources, MissingResourcesSayWhat) {
    struct Case {
        const WCHAR *name;
        const WCHAR *type;
        DWORD error;
    };
    const Case cases[] = {
        {MAKEINTRESOURCE(201), RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"LOG", RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCE(200), RT_MENU, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {u"#x", RT_DIALOG, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(instance_, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A program built without resources has none to find.
    HINSTANCE bare = phone_.kernel().modules().load_program_module({"bare", nullptr, nullptr, 0});
    EXPECT_EQ(FindResourceW(bare, MAKEINTRESOURCE(200), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
}

TEST_F(ProgramResources, StringsByLanguageWithoutFallingBackAcrossBlocks) {
    EXPECT_EQ(load(instance_, 100), u"Done");
    EXPECT_EQ(load(instance_, 101), u"Settings");
    phone_.kernel().mutable_config().locale = "de_AT";
    EXPECT_EQ(load(instance_, 100), u"Fertig");
    // The German block is chosen whole; its empty slot is not filled from the English one.
    EXPECT_EQ(load(instance_, 101), u"");
    // A change of the phone's locale changes what loads from then on.
    phone_.kernel().locale().set_locale("fr_FR");
    EXPECT_EQ(load(instance_, 100), u"Done") << "no French: English";
    phone_.kernel().locale().set_locale("de_CH");
    EXPECT_EQ(load(instance_, 100), u"Fertig");
}

TEST_F(ProgramResources, InstancesAndHandles) {
    Modules &modules = phone_.kernel().modules();
    EXPECT_EQ(modules.load_program_module({"alarms", nullptr, shifted_.data() + 1, res_.size()}), instance_)
        << "the same program keeps its instance";
    HINSTANCE other = modules.load_program_module({"other", nullptr, shifted_.data() + 1, res_.size()});
    EXPECT_NE(other, instance_);

    HRSRC r = FindResourceW(instance_, MAKEINTRESOURCE(200), RT_DIALOG);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(LoadResource(other, r), nullptr) << "a resource of another module";
    EXPECT_EQ(SizeofResource(other, r), 0u);
    EXPECT_EQ(LoadResource(nullptr, r), nullptr) << "the driver has no instance of its own";
    EXPECT_EQ(LoadResource(instance_, nullptr), nullptr);
    EXPECT_EQ(LoadResource(instance_, reinterpret_cast<HRSRC>(reinterpret_cast<std::uintptr_t>(r) + 0x100)), nullptr);
    for (std::uintptr_t bogus : {std::uintptr_t{0x1234}, std::uintptr_t{0x7F0000}, std::uintptr_t{0}}) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(bogus), MAKEINTRESOURCE(200), RT_DIALOG), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    EXPECT_EQ(GetModuleHandleW(nullptr), nullptr) << "the driver is no process";
}

TEST_F(ProgramResources, IconsAndBitmaps) {
    Modules &modules = phone_.kernel().modules();
    const std::optional<ArgbImage> bmp = modules.load_bitmap_image(instance_, u"LOGO");
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->pixels, std::vector<std::uint32_t>{0xFF102030});

    // 131 dpi wants 44 pixels; the nearest image of the group is the 32-pixel one.
    EXPECT_EQ(modules.icon_size(), 44);
    std::optional<ArgbImage> icon = modules.load_icon_image(instance_, MAKEINTRESOURCE(1));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->at(0, 0), 0xFFFFFFFFu);
    phone_.kernel().mutable_config().dpi = 48;
    icon = modules.load_icon_image(instance_, MAKEINTRESOURCE(1));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 16);

    EXPECT_FALSE(modules.load_bitmap_image(instance_, u"BROKEN"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_NE(modules.last_format_error().find("alarms: bitmap BROKEN"), std::string::npos)
        << modules.last_format_error();
    EXPECT_FALSE(modules.load_bitmap_image(instance_, u"NONE"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_FALSE(modules.load_icon_image(nullptr, MAKEINTRESOURCE(1))) << "no predefined icons";
}

TEST_F(ProgramResources, LoadIconAndLoadBitmapMakeGdiObjects) {
    Gdi &gdi = phone_.gdi();
    HICON icon = LoadIconW(instance_, MAKEINTRESOURCE(1));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdi.icon_size(icon).cx, 32);
    EXPECT_EQ(gdi.icon_count(0), 1u);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(gdi.icon_count(0), 0u);

    HBITMAP logo = LoadBitmapW(instance_, u"LOGO");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(gdi.bitmap_size(logo).cx, 1);
    EXPECT_EQ(gdi.bitmap_size(logo).cy, 1);
    EXPECT_TRUE(DeleteObject(logo));

    EXPECT_EQ(LoadIconW(instance_, MAKEINTRESOURCE(9)), nullptr);
    EXPECT_EQ(LoadBitmapW(instance_, u"BROKEN"), nullptr);
    EXPECT_EQ(gdi.object_count(0), 0u);
}

TEST(ProgramModule, UnreadableResourcesStopTheStartWithTheReason) {
    Phone phone;
    ResFile good = program_resources();
    std::vector<std::uint8_t> truncated(good.vec().begin(), good.vec().end() - 3);
    try {
        phone.kernel().modules().load_program_module({"alarms", nullptr, truncated.data(), truncated.size()});
        FAIL() << "accepted";
    } catch (const ResourceFormatError &e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("resources of alarms"), std::string::npos) << m;
        EXPECT_NE(m.find("truncated"), std::string::npos) << m;
    }
    ResFile bad_strings;
    bad_strings.add(6, 1, 0x0409, Bytes().u16(3).u16('a').vec());
    EXPECT_THROW(phone.kernel().modules().load_program_module({"x", nullptr, bad_strings.data(), bad_strings.size()}),
                 ResourceFormatError);
}

TEST(Locale, LanguageIds) {
    struct Case {
        const char *locale;
        std::uint16_t langid;
    };
    const Case cases[] = {
        {"en_US", 0x0409},
        {"de_DE", 0x0407},
        {"de-DE", 0x0407},
        {"de_DE.UTF-8", 0x0407},
        {"de_DE@euro", 0x0407},
        {"ko_KR", 0x0412},
        {"es_ES", 0x0C0A},
        {"fi", 0x000B},
        {"C", 0},
        {"", 0},
        {"xx_YY", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(langid_for_locale(c.locale), c.langid) << c.locale;
}

}  // namespace
}  // namespace phone
