// The editor in every language the phone's system strings have: its resources are whole in
// each (every string, menu, template and menu-bar record), and a person whose phone speaks
// one of them meets no English on the alarm screen, its menu, a day list, the About box or
// the Sounds and Date and Time pages, except the words the language shares with English.
// Every soft key, menu item and About text shown fits its room, measured, in portrait and
// landscape.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "phone/controls/controls_res.h"
#include "phone/device/phone.h"
#include "phone/device/screen.h"
#include "phone/device/window_dump.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/phone_resources.h"
#include "phone/kernel/res_file.h"
#include "phone/kernel/utf.h"
#include "phone/programs/programs_res.h"
#include "phone/shell/menu_bar.h"
#include "phone/shell/shell.h"
#include "phone/testing/resource_words.h"
#include "res/resource.h"
#include "tools/alarms_program.h"

namespace {

using phone::testing::resource_words;
using phone::testing::SameWord;

constexpr std::uint16_t kFrench = 0x000C, kGerman = 0x0007, kItalian = 0x0010, kDutch = 0x0013;

// The words the languages share with the English tables of the editor and of Settings.
const std::set<SameWord> kSameWords{
    {kFrench, u"Menu"},    {kItalian, u"Menu"},         {kDutch, u"Menu"},   {kGerman, u"Version"},
    {kFrench, u"Version"}, {kFrench, u"Notifications"}, {kDutch, u"E-mail"}, {kDutch, u"Alarm"},
};

struct Language {
    const char *locale;
    std::uint16_t resources;  // the LANGID the resources are written in
};
void PrintTo(const Language &l, std::ostream *os) { *os << l.locale; }
const Language kLanguages[] = {
    {"en_US", 0x0409}, {"de_DE", 0x0007}, {"fr_FR", 0x000C}, {"es_ES", 0x000A}, {"it_IT", 0x0010},
    {"nl_NL", 0x0013}, {"fi_FI", 0x000B}, {"ko_KR", 0x0012}, {"ja_JP", 0x0011}, {"zh_CN", 0x0804},
};

TEST(ProgramLanguages, EveryResourceInEveryLanguageOfTheSystemStrings) {
    const auto words = resource_words(velun_alarms_res, velun_alarms_res_size);
    std::set<std::uint16_t> languages, system_languages;
    for (const auto &[language, w] : words) languages.insert(language);
    for (const auto &[language, w] : resource_words(phone_tapres_res, phone_tapres_res_size))
        system_languages.insert(language);
    EXPECT_EQ(languages, system_languages);
    phone::testing::expect_translated(words, kSameWords);

    // Templates and menu-bar records too: each language has its own.
    const phone::ResourceDirectory dir = phone::ResourceDirectory::parse(velun_alarms_res, velun_alarms_res_size);
    for (std::uint16_t language : system_languages)
        for (const auto &[type, id] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{{5, IDD_ALARMS_PORTRAIT},
                                                                                           {5, IDD_ALARMS_LANDSCAPE},
                                                                                           {5, IDD_ABOUT},
                                                                                           {10, IDR_ALARMS_MENUBAR},
                                                                                           {10, IDR_ABOUT_MENUBAR}}) {
            const phone::ResourceEntry *e =
                dir.find(phone::NameOrId::ordinal(type), phone::NameOrId::ordinal(id), language);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->language, language) << "resource " << id << " of type " << type;
        }
}

// A change of language while the editor runs: what it has made keeps its words, what it
// loads from then on comes in the new language.
TEST(ProgramLanguages, ALocaleChangeShowsInWhatIsLoadedNext) {
    phone::Phone phone;
    phone.add_program(alarms_program());
    ASSERT_NE(phone.launch("alarms"), nullptr);
    const HWND alarm_screen = phone.foreground();
    const HWND days = GetDlgItem(alarm_screen, 5005);
    ASSERT_EQ(phone.text_of(days), u"All days");

    phone.kernel().locale().set_locale("de_DE");
    phone.run();
    EXPECT_EQ(phone.text_of(days), u"All days") << "made before the change";
    EXPECT_EQ(phone.shell().soft_keys().left, u"Done");

    phone.press({VK_F2, '3', '3'});
    EXPECT_EQ(phone.text_of(phone.foreground()), u"Info") << "the About box is loaded after it";
    EXPECT_EQ(phone.shell().soft_keys().left, u"Abbrechen");
    phone.press(VK_ESCAPE);
    // The day list fills again when it opens and closes.
    phone.press({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE});
    EXPECT_EQ(phone.text_of(days), u"Täglich");
    phone.press({VK_F2, '4'});
    EXPECT_FALSE(IsWindow(alarm_screen));
}

struct ScreenSize {
    int width, height;
};
void PrintTo(const ScreenSize &s, std::ostream *os) { *os << s.width << "x" << s.height; }

class LanguageScreens : public ::testing::TestWithParam<std::tuple<Language, ScreenSize>> {
protected:
    LanguageScreens() : phone_(config()), screen_(phone_) {
        phone_.add_program(alarms_program());
        for (const auto *table : {&program_, &settings_, &controls_}) {
            auto english = table->find(phone::testing::kUsEnglish);
            if (english != table->end()) english_.merge(english->second.all());
        }
    }

    phone::Config config() const {
        phone::Config c;
        c.locale = std::get<0>(GetParam()).locale;
        c.screen_width = std::get<1>(GetParam()).width;
        c.screen_height = std::get<1>(GetParam()).height;
        return c;
    }
    std::uint16_t language() const { return std::get<0>(GetParam()).resources; }
    std::u16string program_string(unsigned id) { return program_[language()].strings[id]; }

    // Everything the foreground window and its visible children show, and its soft keys,
    // which must fit their halves of the bar.
    void look(const char *where) {
        SCOPED_TRACE(where);
        const phone::WindowDump dump = phone::dump_windows(phone_);
        const phone::WindowInfo *front = dump.find(dump.foreground);
        ASSERT_NE(front, nullptr);
        see(*front, where);
        const phone::Shell::SoftKeys keys = phone_.shell().soft_keys();
        for (const std::u16string &label : {keys.left, keys.right}) {
            if (label.empty()) continue;
            seen_.push_back({label, where});
            const phone::Screen::LabelFit fit = screen_.soft_key_fit(label);
            EXPECT_LE(fit.width, fit.room) << "soft key \"" << phone::to_utf8(label) << "\"";
        }
    }
    void see(const phone::WindowInfo &w, const char *where) {
        if (!w.visible) return;
        if (!w.text.empty()) seen_.push_back({phone::to_utf16(w.text), where});
        if (w.items)
            for (const phone::ListItemInfo &item : *w.items) seen_.push_back({phone::to_utf16(item.text), where});
        for (const phone::WindowInfo &child : w.children) see(child, where);
    }
    // The open soft-key menu's deepest level: its items, each of which must fit.
    void look_at_menu(const char *where) {
        SCOPED_TRACE(where);
        phone::MenuBarState *bar = phone::menu_bar_state(phone_.shell().foreground_menu_bar());
        ASSERT_TRUE(bar && bar->menu) << "a menu is open";
        const std::vector<phone::MenuItem> &items = bar->menu->items(bar->menu->depth() - 1);
        const std::vector<phone::PopupItemFit> fit = phone::popup_fit(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].separator) continue;
            seen_.push_back({phone::menu_item_text(items[i]), where});
            EXPECT_LE(fit[i].width, fit[i].room) << "menu item \"" << phone::to_utf8(items[i].text) << "\"";
        }
    }
    // A static's text, wrapped as the static draws it, must fit its lines: as wide and as
    // high as the control.
    void expect_text_fits(HWND dialog, int id) {
        HWND control = GetDlgItem(dialog, id);
        ASSERT_NE(control, nullptr) << "control " << id;
        const std::u16string text = phone_.text_of(control);
        RECT client{};
        GetClientRect(control, &client);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, client.right, 0};
        DrawTextW(dc, text.c_str(), -1, &needed, DT_WORDBREAK | DT_CENTER | DT_EXPANDTABS | DT_CALCRECT);
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_LE(needed.right - needed.left, client.right) << "too wide: \"" << phone::to_utf8(text) << "\"";
        EXPECT_LE(needed.bottom, client.bottom) << "too many lines: \"" << phone::to_utf8(text) << "\"";
    }
    // A Settings screen lists its rows as a list box does.
    void look_at_rows(const char *where) {
        HWND h = phone_.foreground();
        for (LRESULT i = 0, n = SendMessageW(h, LB_GETCOUNT, 0, 0); i < n; ++i) {
            WCHAR row[256] = {};
            SendMessageW(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
            seen_.push_back({row, where});
        }
        look(where);
    }
    // Each row of a Settings page, and the choices of each that has them.
    void look_at_page(const char *where) {
        look_at_rows(where);
        HWND page = phone_.foreground();
        for (LRESULT i = 0, n = SendMessageW(page, LB_GETCOUNT, 0, 0); i < n; ++i) {
            phone_.press(VK_RETURN);
            if (phone_.foreground() != page) {
                look_at_rows(where);
                phone_.press(VK_ESCAPE);
            }
            phone_.press(VK_DOWN);
        }
    }

    phone::Phone phone_;
    phone::Screen screen_;
    std::map<std::uint16_t, phone::testing::LanguageWords> program_ =
        resource_words(velun_alarms_res, velun_alarms_res_size);
    std::map<std::uint16_t, phone::testing::LanguageWords> settings_ =
        resource_words(phone_settings_res, phone_settings_res_size);
    std::map<std::uint16_t, phone::testing::LanguageWords> controls_ =
        resource_words(phone_controls_res, phone_controls_res_size);
    std::set<std::u16string> english_;
    struct Seen {
        std::u16string text;
        const char *where;
    };
    std::vector<Seen> seen_;
};

TEST_P(LanguageScreens, ShowTheirLanguageAndFit) {
    ASSERT_NE(phone_.launch("alarms"), nullptr);
    const HWND alarm_screen = phone_.foreground();
    look("the alarm screen");
    // An untouched description is the phone's word for an alarm, numbered.
    const std::u16string alarm_word =
        resource_words(phone_tapres_res, phone_tapres_res_size)[language()].strings[25003];
    EXPECT_EQ(phone_.text_of(GetDlgItem(alarm_screen, 5002)), alarm_word + u" 1");
    EXPECT_EQ(phone_.text_of(GetDlgItem(alarm_screen, 5005)), program_string(IDS_ALL_DAYS));

    phone_.press(VK_F2);
    look_at_menu("the menu");
    phone_.press('3');
    look_at_menu("the Settings sub-menu");
    phone_.press('3');
    look("the About box");
    EXPECT_EQ(phone_.text_of(phone_.foreground()), program_string(IDS_ABOUT));
    for (int id : {IDC_ABOUT_VERSION, IDC_ABOUT_DESCRIPTION, IDC_ABOUT_HELP_LABEL, IDC_ABOUT_NOTICE})
        expect_text_fits(phone_.foreground(), id);
    phone_.press(VK_ESCAPE);
    ASSERT_EQ(phone_.foreground(), alarm_screen);

    phone_.press({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_NE(phone_.foreground(), alarm_screen) << "the day list is open";
    look("a day list");
    phone_.press(VK_ESCAPE);
    // Cancel ends the editor, which lets go of what it holds of this phone.
    phone_.press({VK_F2, '4'});
    EXPECT_FALSE(IsWindow(alarm_screen));

    ASSERT_NE(phone_.launch("settings", u"sounds.cpl.xml"), nullptr);
    look_at_page("the Sounds page");
    phone_.press(VK_ESCAPE);
    phone_.launch("settings", u"clock.cpl.xml");
    look_at_page("the Date and Time page");

    ASSERT_FALSE(seen_.empty());
    if (language() == phone::testing::kUsEnglish) return;
    for (const Seen &s : seen_)
        EXPECT_FALSE(english_.count(s.text) && !kSameWords.count({language(), s.text}))
            << "English on " << s.where << ": \"" << phone::to_utf8(s.text) << "\"";
}

std::string name_of(const ::testing::TestParamInfo<std::tuple<Language, ScreenSize>> &info) {
    const ScreenSize s = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).locale) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageScreens,
                         ::testing::Combine(::testing::ValuesIn(kLanguages),
                                            ::testing::Values(ScreenSize{240, 320}, ScreenSize{320, 240})),
                         name_of);

}  // namespace
