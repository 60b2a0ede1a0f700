#include "phone/device/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace phone {
namespace {

HostEnvironment ann() {
    HostEnvironment h;
    h.home = "/home/ann";
    h.lang = "de_DE.UTF-8";
    return h;
}

CommandLineResult parse(std::vector<std::string> args, const HostEnvironment &host = ann()) {
    return parse_command_line(args, host);
}

TEST(CommandLine, DefaultsBootTheStandardPhoneWithPersistentData) {
    auto r = parse({});
    ASSERT_TRUE(r.command_line) << r.error;
    const CommandLine &cl = *r.command_line;
    EXPECT_FALSE(cl.config.memory);
    EXPECT_EQ(cl.config.data_dir, "/home/ann/.local/share/velun-alarms/phone");
    EXPECT_TRUE(cl.config.imports.empty());
    EXPECT_EQ(cl.config.screen_width, 240);
    EXPECT_EQ(cl.config.screen_height, 320);
    EXPECT_EQ(cl.config.dpi, 131);
    EXPECT_EQ(cl.config.os_major, 5u);
    EXPECT_EQ(cl.config.os_minor, 2u);
    EXPECT_EQ(cl.config.locale, "de_DE");  // from LANG, without its encoding
    EXPECT_FALSE(cl.locale_given);
    EXPECT_FALSE(cl.time_given);
    EXPECT_FALSE(cl.keys);
    EXPECT_TRUE(cl.screenshot.empty());
    EXPECT_TRUE(cl.log.empty());
    EXPECT_FALSE(cl.headless);
    EXPECT_EQ(cl.zoom, 2);
    EXPECT_FALSE(cl.help);
    EXPECT_FALSE(cl.version);
}

TEST(CommandLine, AcceptsEveryOptionInBothForms) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const CommandLine &)> check;
    };
    const Case cases[] = {
        {{"--data", "/tmp/p"},
         [](auto &c) {
             EXPECT_EQ(c.config.data_dir, "/tmp/p");
             EXPECT_FALSE(c.config.memory);
         }},
        {{"--data=/tmp/p q"}, [](auto &c) { EXPECT_EQ(c.config.data_dir, "/tmp/p q"); }},
        {{"--memory"},
         [](auto &c) {
             EXPECT_TRUE(c.config.memory);
             EXPECT_TRUE(c.config.data_dir.empty());
         }},
        {{"--import", "a.reg", "--import=b.reg", "--import", "a.reg"},
         [](auto &c) {
             EXPECT_EQ(c.config.imports, (std::vector<std::filesystem::path>{"a.reg", "b.reg", "a.reg"}));
         }},
        {{"--screen", "320x240"},
         [](auto &c) {
             EXPECT_EQ(c.config.screen_width, 320);
             EXPECT_EQ(c.config.screen_height, 240);
         }},
        {{"--screen=176X220"},
         [](auto &c) {
             EXPECT_EQ(c.config.screen_width, 176);
             EXPECT_EQ(c.config.screen_height, 220);
         }},
        {{"--dpi", "96"}, [](auto &c) { EXPECT_EQ(c.config.dpi, 96); }},
        {{"--dpi=192"}, [](auto &c) { EXPECT_EQ(c.config.dpi, 192); }},
        {{"--os", "3"},
         [](auto &c) {
             EXPECT_EQ(c.config.os_major, 3u);
             EXPECT_EQ(c.config.os_minor, 0u);
         }},
        {{"--os=4"},
         [](auto &c) {
             EXPECT_EQ(c.config.os_major, 4u);
             EXPECT_EQ(c.config.os_minor, 21u);
         }},
        {{"--os", "6"},
         [](auto &c) {
             EXPECT_EQ(c.config.os_major, 6u);
             EXPECT_EQ(c.config.os_minor, 0u);
         }},
        {{"--locale", "fr_FR"},
         [](auto &c) {
             EXPECT_EQ(c.config.locale, "fr_FR");
             EXPECT_TRUE(c.locale_given);
         }},
        {{"--locale=EN-gb"}, [](auto &c) { EXPECT_EQ(c.config.locale, "en_GB"); }},
        {{"--time", "2027-02-28 23:59"},
         [](auto &c) {
             EXPECT_TRUE(c.time_given);
             EXPECT_EQ(c.config.year, 2027);
             EXPECT_EQ(c.config.month, 2);
             EXPECT_EQ(c.config.day, 28);
             EXPECT_EQ(c.config.hour, 23);
             EXPECT_EQ(c.config.minute, 59);
         }},
        {{"--time=2028-02-29 00:00"},
         [](auto &c) {
             EXPECT_EQ(c.config.day, 29);
             EXPECT_EQ(c.config.hour, 0);
         }},
        {{"--time", "2000-02-29 12:30"},
         [](auto &c) {
             EXPECT_EQ(c.config.year, 2000);
             EXPECT_EQ(c.config.minute, 30);
         }},
        {{"--keys", "down down 0 6 4 5 soft1"}, [](auto &c) { EXPECT_EQ(c.keys, "down down 0 6 4 5 soft1"); }},
        {{"--keys=text:\"a=b\""}, [](auto &c) { EXPECT_EQ(c.keys, "text:\"a=b\""); }},
        {{"--keys="}, [](auto &c) { EXPECT_EQ(c.keys, ""); }},
        {{"--screenshot", "out/last.png"}, [](auto &c) { EXPECT_EQ(c.screenshot, "out/last.png"); }},
        {{"--screenshot=LAST.PNG"}, [](auto &c) { EXPECT_EQ(c.screenshot, "LAST.PNG"); }},
        {{"--log", "events.jsonl"}, [](auto &c) { EXPECT_EQ(c.log, "events.jsonl"); }},
        {{"--headless"}, [](auto &c) { EXPECT_TRUE(c.headless); }},
        {{"--zoom", "1"}, [](auto &c) { EXPECT_EQ(c.zoom, 1); }},
        {{"--zoom=8"}, [](auto &c) { EXPECT_EQ(c.zoom, 8); }},
        {{"--help"}, [](auto &c) { EXPECT_TRUE(c.help); }},
        {{"--version"}, [](auto &c) { EXPECT_TRUE(c.version); }},
        {{"--dpi", "96", "--dpi", "192"}, [](auto &c) { EXPECT_EQ(c.config.dpi, 192); }},
        {{"--fault", "SHInitDialog", "--fault=start:clocknot", "--fault",
          "RegCreateKeyExW:HKEY_LOCAL_MACHINE\\Software"},
         [](auto &c) {
             EXPECT_EQ(c.config.faults, (std::set<std::string>{"SHInitDialog", "start:clocknot",
                                                               "RegCreateKeyExW:HKEY_LOCAL_MACHINE\\Software"}));
         }},
        {{"--keys-file", "script.txt"},
         [](auto &c) {
             EXPECT_EQ(c.keys_file, "script.txt");
             EXPECT_FALSE(c.keys);
             EXPECT_FALSE(c.wants_window(true)) << "a script plays headless";
         }},
        {{"--keys-file=-"}, [](auto &c) { EXPECT_EQ(c.keys_file, "-"); }},
        // A fault of a call may name the program it strikes; a bare one is kept as given.
        {{"--fault", "RegisterClassW@home", "--fault", "RegisterClassW", "--fault",
          "RegCreateKeyExW:HKEY_LOCAL_MACHINE\\Software\\a@b@alarms"},
         [](auto &c) {
             EXPECT_EQ(c.config.faults,
                       (std::set<std::string>{"RegisterClassW@home", "RegisterClassW",
                                              "RegCreateKeyExW:HKEY_LOCAL_MACHINE\\Software\\a@b@alarms"}));
         }},
        {{"--memory", "--headless", "--keys", "up", "--os", "4", "--zoom", "3"},
         [](auto &c) {
             EXPECT_TRUE(c.config.memory);
             EXPECT_TRUE(c.headless);
             EXPECT_EQ(c.keys, "up");
             EXPECT_EQ(c.config.os_major, 4u);
             EXPECT_EQ(c.zoom, 3);
         }},
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const auto &a : c.args) shown += a + ' ';
        SCOPED_TRACE(shown);
        auto r = parse(c.args);
        ASSERT_TRUE(r.command_line) << r.error;
        c.check(*r.command_line);
    }
}

TEST(CommandLine, RefusesBadValuesWithOneLineNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // the start of the message
    };
    const Case cases[] = {
        {{"--dpi"}, "--dpi needs a value"},
        {{"--dpi", "abc"}, "--dpi: \"abc\" is not a whole number from 48 to 480"},
        {{"--dpi", "0"}, "--dpi:"},
        {{"--dpi", "481"}, "--dpi:"},
        {{"--dpi", "-96"}, "--dpi:"},
        {{"--dpi", "+96"}, "--dpi:"},
        {{"--dpi", " 96"}, "--dpi:"},
        {{"--dpi", "96dpi"}, "--dpi:"},
        {{"--dpi", "99999999999999999999"}, "--dpi:"},
        {{"--dpi="}, "--dpi:"},
        {{"--screen", "240"}, "--screen: \"240\" is not WIDTHxHEIGHT"},
        {{"--screen", "240x"}, "--screen:"},
        {{"--screen", "x320"}, "--screen:"},
        {{"--screen", "10x10"}, "--screen:"},
        {{"--screen", "240x320x1"}, "--screen:"},
        {{"--screen", "240*320"}, "--screen:"},
        {{"--os", "2"}, "--os: \"2\" is not a whole number from 3 to 6"},
        {{"--os", "7"}, "--os:"},
        {{"--os", "5.2"}, "--os:"},
        {{"--locale", "de DE"}, "--locale: \"de DE\" is not a locale name"},
        {{"--locale="}, "--locale:"},
        {{"--locale", "german"}, "--locale:"},
        {{"--locale", "de_DEU"}, "--locale:"},
        {{"--locale", "de_DE.UTF-8"}, "--locale:"},
        {{"--time", "2026-02-29 10:00"}, "--time: \"2026-02-29 10:00\" is not a date and time \"YYYY-MM-DD HH:MM\""},
        {{"--time", "1900-02-29 10:00"}, "--time:"},
        {{"--time", "2026-04-31 10:00"}, "--time:"},
        {{"--time", "2026-13-01 10:00"}, "--time:"},
        {{"--time", "2026-00-01 10:00"}, "--time:"},
        {{"--time", "2026-12-00 10:00"}, "--time:"},
        {{"--time", "2026-12-18 24:00"}, "--time:"},
        {{"--time", "2026-12-18 23:60"}, "--time:"},
        {{"--time", "2026-12-18 9:00"}, "--time:"},
        {{"--time", "2026/12/18 09:00"}, "--time:"},
        {{"--time", "2026-12-18"}, "--time:"},
        {{"--time", "1600-12-18 09:00"}, "--time:"},
        {{"--zoom", "0"}, "--zoom: \"0\" is not a whole number from 1 to 8"},
        {{"--zoom", "9"}, "--zoom:"},
        {{"--screenshot", "shot.jpg"}, "--screenshot: \"shot.jpg\" is not a .png file name"},
        {{"--screenshot", ".png"}, "--screenshot:"},
        {{"--screenshot="}, "--screenshot:"},
        {{"--log="}, "--log needs a file name"},
        {{"--data="}, "--data needs a directory"},
        {{"--import="}, "--import needs a .reg file"},
        {{"--import"}, "--import needs a value"},
        {{"--data", "--memory"}, "--data needs a value"},
        {{"--keys", "--headless"}, "--keys needs a value"},
        {{"--keys", "down", "--keys=up"}, "--keys is given twice"},
        {{"--keys=", "--keys", "up"}, "--keys is given twice"},
        {{"--fault", "bogus"}, "--fault: \"bogus\" is not a fault of the phone (see --help)"},
        {{"--fault", "start:"}, "--fault: \"start:\""},
        {{"--fault", "shinitdialog"}, "--fault: \"shinitdialog\""},
        {{"--fault", "tapres:x"}, "--fault: \"tapres:x\""},
        {{"--fault="}, "--fault: \"\""},
        {{"--fault"}, "--fault needs a value"},
        {{"--fault", "registry-save@alarms"},
         "--fault: \"registry-save@alarms\": registry-save is a fault of the whole phone"},
        {{"--fault", "RegisterClassW@"}, "--fault: \"RegisterClassW@\" names no program after @"},
        {{"--fault", "bogus@alarms"}, "--fault: \"bogus@alarms\" is not a fault of the phone"},
        {{"--keys", "up", "--keys-file", "s.txt"}, "--keys and --keys-file cannot be used together"},
        {{"--keys-file", "a.txt", "--keys-file", "b.txt"}, "--keys-file is given twice"},
        {{"--keys-file="}, "--keys-file needs a file name"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--memory="}, "--memory takes no value"},
        {{"--help=all"}, "--help takes no value"},
        {{"--memory", "--data", "/tmp/p"}, "--memory and --data cannot be used together"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--dpi96"}, "unknown option \"--dpi96\""},
        {{"--Memory"}, "unknown option \"--Memory\""},
        {{"--"}, "unexpected argument \"--\""},
        {{"-h"}, "unexpected argument \"-h\""},
        {{"alarms"}, "unexpected argument \"alarms\""},
        {{"--headless", "up", "down"}, "unexpected argument \"up\""},
        // Each option takes one value: what follows it is not a second one.
        {{"--keys", "down", "down", "soft1"}, "unexpected argument \"down\""},
        {{"--zoom", "2", "3"}, "unexpected argument \"3\""},
        {{"--screenshot", "a.png", "b.png"}, "unexpected argument \"b.png\""},
        {{"--import", "a.reg", "b.reg"}, "unexpected argument \"b.reg\""},
        {{"--time", "2026-12-18", "09:00"}, "--time: \"2026-12-18\""},
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const auto &a : c.args) shown += a + ' ';
        SCOPED_TRACE(shown);
        auto r = parse(c.args);
        EXPECT_FALSE(r.command_line);
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

TEST(CommandLine, WithoutAHomeOnlyExplicitDataWorks) {
    const HostEnvironment nobody;
    auto r = parse({}, nobody);
    EXPECT_FALSE(r.command_line);
    EXPECT_NE(r.error.find("--data"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("--memory"), std::string::npos) << r.error;

    EXPECT_TRUE(parse({"--memory"}, nobody).command_line);
    EXPECT_TRUE(parse({"--data", "/srv/phone"}, nobody).command_line);
    EXPECT_TRUE(parse({"--help"}, nobody).command_line);
    EXPECT_TRUE(parse({"--version"}, nobody).command_line);
}

TEST(CommandLine, ArgvFormSkipsTheProgramName) {
    const char *argv[] = {"velun-alarms", "--dpi", "96", "--headless"};
    auto r = parse_command_line(4, argv, ann());
    ASSERT_TRUE(r.command_line) << r.error;
    EXPECT_EQ(r.command_line->config.dpi, 96);
    EXPECT_TRUE(r.command_line->headless);
}

TEST(CommandLine, OpensAWindowOnlyWithADisplayAndNoScript) {
    auto line = [](std::vector<std::string> args) { return *parse(std::move(args)).command_line; };
    EXPECT_TRUE(line({}).wants_window(true));
    EXPECT_FALSE(line({}).wants_window(false));
    EXPECT_FALSE(line({"--headless"}).wants_window(true));
    EXPECT_FALSE(line({"--keys", "up"}).wants_window(true));
    EXPECT_FALSE(line({"--keys="}).wants_window(true));  // an empty script is still a script
}

TEST(DataDir, FollowsTheBaseDirectoryRules) {
    struct Case {
        std::string home, xdg;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"/home/ann", "", "/home/ann/.local/share/velun-alarms/phone"},
        {"/home/ann", "/data/ann", "/data/ann/velun-alarms/phone"},
        {"/home/ann", "relative/dir", "/home/ann/.local/share/velun-alarms/phone"},
        {"", "/data/ann", "/data/ann/velun-alarms/phone"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        HostEnvironment h;
        h.home = c.home;
        h.xdg_data_home = c.xdg;
        EXPECT_EQ(default_data_dir(h), c.expected) << "HOME=" << c.home << " XDG_DATA_HOME=" << c.xdg;
    }
}

TEST(HostLocale, TakesTheFirstSetVariableWithoutEncoding) {
    struct Case {
        std::string lc_all, lc_messages, lang;
        std::string expected;
    };
    const Case cases[] = {
        {"", "", "", "en_US"},
        {"", "", "de_DE.UTF-8", "de_DE"},
        {"", "", "pt_BR.utf8", "pt_BR"},
        {"", "", "sr_RS@latin", "sr_RS"},
        {"", "", "fr", "fr"},
        {"", "fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR"},
        {"it_IT", "fr_FR", "de_DE", "it_IT"},
        {"C", "", "de_DE.UTF-8", "en_US"},  // LC_ALL=C decides, and means no locale of ours
        {"", "", "C.UTF-8", "en_US"},
        {"", "", "POSIX", "en_US"},
        {"", "", "x", "en_US"},
    };
    for (const auto &c : cases) {
        HostEnvironment h;
        h.lc_all = c.lc_all;
        h.lc_messages = c.lc_messages;
        h.lang = c.lang;
        EXPECT_EQ(host_locale(h), c.expected) << c.lc_all << "|" << c.lc_messages << "|" << c.lang;
    }
}

TEST(LocaleName, NormalisesCaseAndSeparators) {
    struct Case {
        std::string in;
        std::optional<std::string> out;
    };
    const Case cases[] = {
        {"de_DE", "de_DE"},
        {"de-de", "de_DE"},
        {"EN_us", "en_US"},
        {"fr", "fr"},
        {"ast", "ast"},
        {"ast_ES", "ast_ES"},
        {"es_419", "es_419"},
        {"zh_hant_tw", "zh_Hant_TW"},
        {"sr-Latn", "sr_Latn"},
        {"", std::nullopt},
        {"d", std::nullopt},
        {"deut", std::nullopt},
        {"de_", std::nullopt},
        {"_DE", std::nullopt},
        {"de__DE", std::nullopt},
        {"de_D", std::nullopt},
        {"de_DEU", std::nullopt},
        {"de_41", std::nullopt},
        {"de_DE_X", std::nullopt},
        {"zh_Hant_TW_x", std::nullopt},
        {"de DE", std::nullopt},
        {"de_DE.UTF-8", std::nullopt},
        {"d\xc3\xa9", std::nullopt},
    };
    for (const auto &c : cases) EXPECT_EQ(normalize_locale_name(c.in), c.out) << c.in;
}

TEST(Usage, MentionsEveryOption) {
    const std::string text = usage();
    for (const char *option : {"--data DIR", "--memory", "--import FILE.reg", "--screen WxH", "--dpi N", "--os N",
                               "--locale NAME", "--time", "--keys SCRIPT", "--screenshot FILE", "--log FILE",
                               "--keys-file FILE", "--headless", "--zoom N", "--fault NAME", "--help", "--version"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    // Every fault a person can give, by the name --fault takes.
    for (const char *fault :
         {"CreateMutexW", "RegisterClassW", "CreateWindowExW:CLASS", "start:PROGRAM", "tapres", "SHInitDialog",
          "SHCreateMenuBar", "picker-no-time", "RegCreateKeyExW:PATH", "RegOpenKeyExW:PATH", "registry-save"})
        EXPECT_NE(text.find(std::string("\n  ") + fault + " "), std::string::npos) << fault;
    EXPECT_NE(text.find("NAME@PROGRAM"), std::string::npos);
    // Every script word, and every exit status with its meaning.
    for (const char *word : {"text:", "wait:MS", "at:\"YYYY-MM-DD HH:MM\"", "shot:FILE.png", "dump:FILE.json",
                             "start:PROGRAM", "close:\"CLASS\"", "post:\"CLASS\":NUMBER", "locale:NAME"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    for (const char *status : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  "})
        EXPECT_NE(text.find(status), std::string::npos) << status;
}

}  // namespace
}  // namespace phone
