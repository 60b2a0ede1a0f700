// velun-alarms as people and scripts run it: the real executable, headless and in a window
// under Xvfb, its outputs (screenshots, the event log, the window dump) and its exit codes.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "phone/device/phone.h"
#include "phone/gdi/surface.h"
#include "phone/testing/json_reading.h"
#include "phone/testing/scratch_folder.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using phone::Json;
using phone::testing::parse_json;

struct Outcome {
    int code = -1;
    std::string out, err;
};

std::string read_file(const fs::path &p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool on_path(const std::string &program) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// The window's scripts wait for what they need, never for a guessed time: a script given
// to with_wait_for has `wait_for PATTERN [N] [FILE]`, which returns once FILE (the log,
// events.jsonl, when not given) has N lines (1 when not given) that match PATTERN, a grep
// pattern. It looks every tenth of a second and gives up after a minute, saying so on
// standard error, so that a test fails on what the log then holds instead of hanging.
std::string with_wait_for(const std::string &script) {
    return "wait_for() { for i in $(seq 600); do n=$(grep -c -- \"$1\" \"${3:-events.jsonl}\" 2>/dev/null); "
           "[ \"${n:-0}\" -ge \"${2:-1}\" ] && return 0; sleep 0.1; done; "
           "echo \"wait_for: no $1 (${2:-1}) in ${3:-events.jsonl}\" >&2; return 1; }; " +
           script;
}

// The command that runs a window's script (with "$0" the phone's executable) on an X server
// of its own. Xvfb picks a free display itself (-displayfd): xvfb-run -a, which looks for
// one first and then starts the server, can give two tests running at once the same one.
std::vector<std::string> on_xvfb(const std::string &script) {
    return {"sh", "-c",
            "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>xvfb-display.txt 2>/dev/null & x=$!; "
            "for i in $(seq 100); do [ -s xvfb-display.txt ] && break; sleep 0.1; done; "
            "DISPLAY=:$(cat xvfb-display.txt) sh -c \"$1\" \"$0\"; rc=$?; kill $x 2>/dev/null; wait $x; exit $rc",
            VELUN_ALARMS_EXE, script};
}

class VelunAlarms : public ::testing::Test {
protected:
    fs::path file(const std::string &name) const { return dir_ / name; }

    // Runs a program with the host's environment less its display, HOME in the test's
    // folder, and extra variables (which replace the host's of their names); gives up after
    // two minutes.
    Outcome run_program(const std::vector<std::string> &argv, const std::vector<std::string> &extra_env = {}) {
        std::vector<std::string> env;
        auto replaced = [&](const std::string &v) {
            for (const std::string &x : extra_env)
                if (v.starts_with(x.substr(0, x.find('=') + 1))) return true;
            return false;
        };
        for (char **e = environ; *e; ++e) {
            std::string v = *e;
            if (v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("HOME=")) continue;
            if (replaced(v)) continue;
            env.push_back(v);
        }
        env.push_back("HOME=" + dir_.string());
        for (const auto &v : extra_env) env.push_back(v);
        std::vector<char *> cargv, cenv;
        for (const auto &a : argv) cargv.push_back(const_cast<char *>(a.c_str()));
        cargv.push_back(nullptr);
        for (const auto &v : env) cenv.push_back(const_cast<char *>(v.c_str()));
        cenv.push_back(nullptr);
        const fs::path out = file("stdout.txt"), err = file("stderr.txt");

        pid_t pid = fork();
        if (pid == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(o, 1);
            dup2(e, 2);
            chdir(dir_.c_str());
            execvpe(cargv[0], cargv.data(), cenv.data());
            _exit(127);
        }
        Outcome r;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << argv[0] << " did not end within two minutes";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = read_file(out);
        r.err = read_file(err);
        return r;
    }

    Outcome velun(std::vector<std::string> args) {
        args.insert(args.begin(), VELUN_ALARMS_EXE);
        return run_program(args);
    }

    // Each line of the log, parsed; every one has "t" and "event" first.
    static std::vector<Json> log_lines(const fs::path &p) {
        std::vector<Json> lines;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            Json v = parse_json(line);
            if (!v.is_object()) continue;
            EXPECT_GE(v.size(), 2u) << line;
            if (v.size() >= 2) {
                EXPECT_EQ(v.begin().key(), "t") << line;
                EXPECT_EQ(std::next(v.begin()).key(), "event") << line;
            }
            lines.push_back(std::move(v));
        }
        return lines;
    }

    static std::vector<Json> events(const std::vector<Json> &lines, const std::string &name) {
        std::vector<Json> out;
        for (const Json &v : lines)
            if (v.value("event", "") == name) out.push_back(v);
        return out;
    }
    // The events of one program (the home screen runs beneath every script).
    static std::vector<Json> events_of(const std::vector<Json> &lines, const std::string &name,
                                       const std::string &program) {
        std::vector<Json> out;
        for (const Json &v : events(lines, name))
            if (v.value("program", "") == program) out.push_back(v);
        return out;
    }

    struct Png {
        int width = 0, height = 0;
        COLORREF title_pixel = CLR_INVALID;
    };
    static Png png(const fs::path &p) {
        Png r;
        cairo_surface_t *s = cairo_image_surface_create_from_png(p.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            r.width = cairo_image_surface_get_width(s);
            r.height = cairo_image_surface_get_height(s);
            r.title_pixel = phone::surface_pixel(s, r.width / 2, 4);
        }
        cairo_surface_destroy(s);
        return r;
    }

    phone::testing::ScratchFolder scratch_{"executable"};
    const fs::path dir_ = scratch_.path();
};

const std::vector<std::string> kBase = {"--memory", "--time", "2026-12-18 09:00"};

std::vector<std::string> with_base(std::vector<std::string> more) {
    std::vector<std::string> all = kBase;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The title bar is blue, whatever the program shows below it.
bool is_title_blue(COLORREF c) { return GetBValue(c) > 100 && GetBValue(c) > GetRValue(c) + 40; }

TEST_F(VelunAlarms, AHeadlessRunWritesScreenshotsOfTheScreensSize) {
    struct Case {
        std::vector<std::string> screen;
        int width, height;
    };
    for (const Case &c : {Case{{}, 240, 320}, Case{{"--screen", "320x240"}, 320, 240},
                          Case{{"--screen", "176x220", "--dpi", "96"}, 176, 220}}) {
        fs::remove(file("a.png"));
        fs::remove(file("last.png"));
        std::vector<std::string> args = with_base({"--keys", "down shot:a.png", "--screenshot", "last.png"});
        args.insert(args.end(), c.screen.begin(), c.screen.end());
        Outcome r = velun(args);
        // The editor runs on after the script: the phone says so and powers off.
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_NE(r.err.find("still runs"), std::string::npos) << r.err;
        for (const char *shot : {"a.png", "last.png"}) {
            Png p = png(file(shot));
            EXPECT_EQ(p.width, c.width) << shot;
            EXPECT_EQ(p.height, c.height) << shot;
            EXPECT_TRUE(is_title_blue(p.title_pixel)) << shot << std::hex << " " << p.title_pixel;
        }
    }
}

TEST_F(VelunAlarms, TheLogIsJsonLinesWithTheRunsEvents) {
    Outcome r = velun(with_base({"--log", "events.jsonl", "--keys", "down up"}));
    EXPECT_EQ(r.code, 3) << r.err;
    std::vector<Json> lines = log_lines(file("events.jsonl"));
    ASSERT_FALSE(lines.empty());

    auto start = events(lines, "start");
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start[0]["program"], "home") << "the home screen starts first, beneath everything";
    start.erase(start.begin());
    EXPECT_EQ(start[0]["program"], "alarms");
    EXPECT_EQ(start[0]["cmdline"], "");
    EXPECT_EQ(start[0]["ok"], true);
    const auto pid = start[0]["pid"].get<std::int64_t>();
    EXPECT_GT(pid, 0);

    auto foreground = events_of(lines, "foreground", "alarms");
    ASSERT_FALSE(foreground.empty());
    for (const char *f : {"class", "title", "program"}) EXPECT_TRUE(foreground[0].contains(f)) << f;
    EXPECT_EQ(foreground[0]["program"], "alarms");

    auto dialog = events(lines, "dialog");
    ASSERT_FALSE(dialog.empty());
    EXPECT_EQ(dialog[0]["program"], "alarms");
    EXPECT_EQ(dialog[0]["template"], 200) << "a numbered template is logged as its number";

    // Powering off ends the editor, and its exit is the last word of it.
    auto exit = events_of(lines, "exit", "alarms");
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0]["program"], "alarms");
    EXPECT_EQ(exit[0]["pid"], pid);
    for (const char *f : {"code", "gdi", "handles"}) EXPECT_TRUE(exit[0][f].is_number_integer()) << f;

    std::int64_t last_t = 0;
    for (const Json &v : lines) {
        EXPECT_GE(v["t"], last_t) << "the phone's clock does not go back";
        last_t = v["t"].get<std::int64_t>();
    }
}

TEST_F(VelunAlarms, TheWindowDumpIsJsonWithEveryWindowsFields) {
    Outcome r = velun(with_base({"--keys", "down dump:windows.json"}));
    EXPECT_EQ(r.code, 3) << r.err;
    Json doc = parse_json(read_file(file("windows.json")));
    EXPECT_EQ(doc["screen"]["width"], 240);
    EXPECT_EQ(doc["time"], "2026-12-18 09:00:00");
    ASSERT_GT(doc["windows"].size(), 0u);

    std::set<std::string> programs;
    int in_front = 0, focused = 0;
    std::function<void(const Json &)> check = [&](const Json &w) {
        for (const char *f : {"handle", "class", "id", "style", "exstyle", "rect", "text", "visible", "enabled",
                              "owner", "program", "pid", "focused", "foreground", "children"})
            EXPECT_TRUE(w.contains(f)) << f;
        programs.insert(w["program"].get<std::string>());
        if (w["foreground"] == true) {
            ++in_front;
            EXPECT_EQ(w["handle"], doc["foreground"]);
        }
        if (w["focused"] == true) {
            ++focused;
            EXPECT_EQ(w["handle"], doc["focus"]);
        }
        for (const Json &child : w["children"]) check(child);
    };
    for (const Json &w : doc["windows"]) check(w);
    EXPECT_EQ(programs, (std::set<std::string>{"alarms", "home"}));
    EXPECT_EQ(in_front, 1);
    EXPECT_EQ(focused, 1);
}

TEST_F(VelunAlarms, TheDumpShowsTheDaysAndTimesAsTheScreenShowsThem) {
    // Tuesday to Saturday of the first alarm unticked on its full-screen list: "Mon, Sun" shows.
    Outcome r = velun(with_base({"--locale", "en_US", "--keys",
                                 "down down down action down action down action down action down action down action "
                                 "soft1 dump:windows.json"}));
    EXPECT_EQ(r.code, 3) << r.err;
    Json doc = parse_json(read_file(file("windows.json")));
    std::vector<std::string> days, formats;
    std::function<void(const Json &)> look = [&](const Json &w) {
        if (w["class"] == "msctls_updown32") days.push_back(w["text"]);
        if (w["class"] == "SysDateTimePick32") formats.push_back(w["format"].is_null() ? "null" : w["format"]);
        for (const Json &child : w["children"]) look(child);
    };
    for (const Json &w : doc["windows"]) look(w);
    EXPECT_EQ(days, (std::vector<std::string>{"Mon, Sun", "All days", "All days"}));
    EXPECT_EQ(formats, (std::vector<std::string>{"h:mm tt", "h:mm tt", "h:mm tt"}));
}

TEST_F(VelunAlarms, ABadWordStopsBeforeAnythingRuns) {
    struct Case {
        const char *script;
        const char *named;
    };
    for (const Case &c :
         {Case{"shot:early.png down bogus up", "word 3 \"bogus\""},
          Case{"shot:early.png wait:soon", "word 2 \"wait:soon\""}, Case{"shot:early.png text:\"open", "word 2"},
          Case{"shot:early.png start:nothere", "word 2 \"start:nothere\""},
          Case{"shot:early.png locale:xx_YY", "word 2 \"locale:xx_YY\""},
          Case{"shot:early.png at:\"2026-12-18 08:59\"", "word 2 \"at:"}}) {
        fs::remove(file("events.jsonl"));
        Outcome r = velun(with_base({"--log", "events.jsonl", "--keys", c.script, "--screenshot", "last.png"}));
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(file("early.png"))) << c.script;
        EXPECT_FALSE(fs::exists(file("last.png"))) << c.script;
        // No log at all, or one that saw nothing start.
        if (fs::exists(file("events.jsonl"))) {
            EXPECT_TRUE(events(log_lines(file("events.jsonl")), "start").empty()) << c.script;
        }
    }
}

TEST_F(VelunAlarms, AWordRefusedAfterBootWithAMissedAlarmInTheStoreEndsWithTwo) {
    // Saturday's 09:30 alarm is due by 10:00: the phone that boots then, and switches off
    // at once for a bad word, fires nothing and must not wait for it either.
    const std::string examples = std::string(std::getenv("VELUN_SOURCE_DIR")) + "/examples/clock-alarms.reg";
    Outcome setup = velun({"--data", "data", "--time", "2026-12-18 09:00", "--import", examples, "--keys", "soft1"});
    ASSERT_EQ(setup.code, 0) << setup.err;
    const std::string store = read_file(file("data/notifications.txt"));
    ASSERT_NE(store.find("start=2026-12-19 09:30:00"), std::string::npos) << store;
    for (const char *word : {"at:\"2026-12-19 09:59\"", "locale:xx_QQ", "start:nothere"}) {
        Outcome r = velun({"--data", "data", "--time", "2026-12-19 10:00", "--keys", word});
        EXPECT_EQ(r.code, 2) << word << ": " << r.err;
        EXPECT_NE(r.err.find("word 1"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(file("data/notifications.txt")), store) << word << ": nothing ran, nothing fired";
    }
}

TEST_F(VelunAlarms, AlarmsThatWouldFallPastTheYear9999AreNotScheduledAndThePhoneStillBoots) {
    // Friday 9999-12-31: every alarm's next time is in the year 10000, which the store's
    // file cannot hold; the phone must stay bootable on its folder.
    const std::string examples = std::string(std::getenv("VELUN_SOURCE_DIR")) + "/examples/clock-alarms.reg";
    Outcome r = velun({"--data", "data", "--time", "9999-12-31 23:58", "--import", examples, "--log", "events.jsonl",
                       "--keys", "soft1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(events(log_lines(file("events.jsonl")), "notification-add").empty());
    EXPECT_EQ(read_file(file("data/notifications.txt")).find("10000-"), std::string::npos);
    Outcome again = velun({"--data", "data", "--time", "9999-12-31 23:59", "--keys", "soft1"});
    EXPECT_EQ(again.code, 0) << again.err;
}

// The home screen's texts in a window dump: time, date, "Next alarm" or "No alarms", the
// next alarm's day and time, its description.
std::vector<std::string> home_texts(const Json &dump) {
    std::vector<std::string> out;
    for (const Json &w : dump["windows"]) {
        if (w["class"] != "ClockHome") continue;
        for (const Json &child : w["children"])
            if (child["class"] == "STATIC") out.push_back(child["text"].get<std::string>());
    }
    return out;
}

TEST_F(VelunAlarms, TheRoadOfOneEditRingsAtItsTimeAndTheHomeScreenShowsTheNextAlarm) {
    const std::string road =
        "dump:before.json down down down down action down down 6 4 5 down action action down action down action "
        "down action down action down soft1 soft1 dump:done.json at:\"2026-12-19 06:44\" at:\"2026-12-19 06:45\" "
        "dump:ring.json soft1 dump:after.json";
    Outcome r = velun(with_base({"--log", "events.jsonl", "--keys", road}));
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<Json> lines = log_lines(file("events.jsonl"));
    auto ring = events(lines, "ring");
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0]["slot"], 1);
    EXPECT_EQ(ring[0]["text"], "Alarm 2");
    EXPECT_EQ(ring[0]["time"], "06:45");
    EXPECT_EQ(ring[0]["t"], (21 * 60 + 45) * 60'000) << "Saturday 06:45, to the millisecond";
    auto fire = events(lines, "notification-fire");
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_EQ(fire[0]["time"], "2026-12-19 06:45:00");
    EXPECT_EQ(fire[0]["arguments"], "alarm 1");
    ASSERT_EQ(events(lines, "dismiss").size(), 1u);

    EXPECT_EQ(home_texts(parse_json(read_file(file("before.json")))),
              (std::vector<std::string>{"9:00 AM", "Friday, December 18, 2026", "No alarms", "", ""}));
    EXPECT_EQ(home_texts(parse_json(read_file(file("done.json")))),
              (std::vector<std::string>{"9:00 AM", "Friday, December 18, 2026", "Next alarm", "Tomorrow 6:45 AM",
                                        "Alarm 2"}));
    Json ringing = parse_json(read_file(file("ring.json")));
    EXPECT_EQ(ringing["windows"][0]["class"], "ClockRing");
    EXPECT_EQ(ringing["windows"][0]["text"], "Alarm");
    EXPECT_EQ(ringing["windows"][0]["children"][0]["text"], "Alarm 2");
    EXPECT_EQ(
        home_texts(parse_json(read_file(file("after.json")))),
        (std::vector<std::string>{"6:45 AM", "Sat, December 19, 2026", "Next alarm", "Tomorrow 6:45 AM", "Alarm 2"}));
}

TEST_F(VelunAlarms, ASaveThatNeverSucceedsEndsWithFourAndSaysTheChangesAreLost) {
    // Done writes the alarms; a registry that cannot be written all run long keeps nothing.
    Outcome r = velun({"--data", "data", "--time", "2026-12-18 09:00", "--fault", "registry-save", "--keys", "soft1"});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_NE(r.err.find("could not be saved and are lost"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(file("data/registry.reg")));

    // Told once when saving starts to fail, not again at each save that tries again.
    Outcome longer = velun({"--data", "more", "--time", "2026-12-18 09:00", "--fault", "registry-save", "--keys",
                            "soft1 wait:1000 start:settings wait:1000 back wait:60000"});
    EXPECT_EQ(longer.code, 4) << longer.err;
    std::size_t told = 0;
    for (std::size_t at = 0; (at = longer.err.find("are not being saved", at)) != std::string::npos; ++at) ++told;
    EXPECT_EQ(told, 1u) << longer.err;
    EXPECT_NE(longer.err.find("cannot write " + std::string("more/registry.reg")), std::string::npos) << longer.err;
}

TEST_F(VelunAlarms, AScriptThatEndsTheEditorExitsWithItsCode) {
    Outcome r = velun(with_base({"--keys", "close:\"Velun Alarms\"", "--log", "events.jsonl"}));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto exit = events_of(log_lines(file("events.jsonl")), "exit", "alarms");
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0]["code"], 0);
}

TEST_F(VelunAlarms, WithoutADisplayOrAScriptItSaysHowToRunOne) {
    Outcome r = velun(kBase);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    // Each example it gives works as given, and ends the editor.
    const std::string example_at = "\n  velun-alarms ";
    int examples = 0;
    for (std::size_t at = r.err.find(example_at); at != std::string::npos; at = r.err.find(example_at, at + 1)) {
        ++examples;
        fs::remove(file("alarms.png"));
        const std::size_t from = at + example_at.size();
        std::string example = r.err.substr(from, r.err.find('\n', from) - from);
        Outcome ran = run_program({"sh", "-c", "\"$0\" " + example, VELUN_ALARMS_EXE});
        EXPECT_EQ(ran.code, 0) << example << ": " << ran.err;
        EXPECT_TRUE(fs::exists(file("alarms.png"))) << example;
    }
    EXPECT_GE(examples, 2) << r.err;
    EXPECT_EQ(r.err.find("--headless"), std::string::npos) << "a run of the empty script ends with 3: " << r.err;
    EXPECT_TRUE(fs::exists(file("last.png")));
    // --headless is a run of the empty script.
    Outcome headless = velun(with_base({"--headless"}));
    EXPECT_EQ(headless.code, 3) << headless.err;
}

TEST_F(VelunAlarms, HelpVersionAndBadOptions) {
    Outcome version = velun({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "velun-alarms 1.30\n");
    Outcome help = velun({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("Usage: velun-alarms", 0), 0u) << help.out;
    struct Case {
        std::vector<std::string> args;
        const char *named;
    };
    for (const Case &c :
         {Case{{"--zoom", "9"}, "--zoom"}, Case{{"--locale", "xx_YY"}, "--locale"},
          Case{{"--frobnicate"}, "--frobnicate"}, Case{{"--log"}, "--log"},
          Case{{"--keys", "down", "--keys", "up"}, "--keys is given twice"}, Case{{"--fault", "bogus"}, "--fault"},
          Case{{"--fault", "start:nothere", "--keys", ""}, "no program \"nothere\""}}) {
        Outcome r = velun(with_base(c.args));
        EXPECT_EQ(r.code, 2) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

TEST_F(VelunAlarms, APhoneThatCannotBootSaysWhyWithItsExitCode) {
    // A registry file that does not parse (2), a missing import (2), a folder another
    // phone holds (3).
    fs::create_directories(file("bad"));
    std::ofstream(file("bad") / "registry.reg") << "this is not a registry file\n";
    fs::create_directories(file("held"));
    fs::create_directories(file("odd") / "registry.reg");
    fs::create_directories(file("folder.reg"));
    phone::Config held;
    held.memory = false;
    held.data_dir = file("held");
    phone::Phone holder(held);

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string named;
    };
    for (const Case &c :
         {Case{{"--data", file("bad").string()}, 2, "registry.reg"},
          Case{{"--memory", "--import", file("missing.reg").string()}, 2, "missing.reg"},
          Case{{"--data", file("held").string()}, 3, "in use by another phone"},
          Case{{"--data", file("odd").string()}, 2, "registry.reg: is a directory, not a file"},
          Case{{"--memory", "--import", file("folder.reg").string()}, 2, "folder.reg: is a directory, not a file"}}) {
        std::vector<std::string> args = {"--time", "2026-12-18 09:00", "--keys", "down"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = velun(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(file("bad") / "registry.reg"), "this is not a registry file\n") << "left as it was";
}

TEST_F(VelunAlarms, ABadImportIsToldBeforeTheMissingDisplay) {
    Outcome r = velun(with_base({"--import", file("missing.reg").string()}));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot import " + file("missing.reg").string()), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("no display"), std::string::npos) << r.err;
}

TEST_F(VelunAlarms, AnOutputThatCannotBeWrittenIsToldWithWhyAndTheExitCodeSaysSo) {
    const std::string nowhere = file("nowhere").string();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string told;
    };
    std::vector<Case> cases = {
        {{"--keys", "close:\"Velun Alarms\"", "--screenshot", nowhere + "/last.png"},
         4,
         "cannot write the screenshot " + nowhere + "/last.png: No such file or directory"},
        {{"--keys", "shot:" + nowhere + "/a.png close:\"Velun Alarms\""},
         4,
         "word 1 \"shot:" + nowhere + "/a.png\": cannot write the screenshot " + nowhere + "/a.png: No such file"},
        {{"--keys", "dump:" + nowhere + "/d.json close:\"Velun Alarms\""},
         4,
         "cannot write the window dump " + nowhere + "/d.json: No such file"},
        // The editor still running is the bigger news.
        {{"--keys", "down", "--screenshot", nowhere + "/last.png"}, 3, "No such file or directory"},
        // A log that cannot be made: nothing runs.
        {{"--keys", "", "--log", nowhere + "/events.jsonl"}, 2, "No such file or directory"},
    };
    if (fs::exists("/dev/full"))
        cases.push_back({{"--keys", "close:\"Velun Alarms\"", "--log", "/dev/full"},
                         4,
                         "cannot write the event log /dev/full: No space left on device"});
    for (const Case &c : cases) {
        Outcome r = velun(with_base(c.args));
        EXPECT_EQ(r.code, c.code) << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(VelunAlarms, FaultsGivenOnTheCommandLineMakeTheirCallsFail) {
    struct Case {
        std::string fault;
        std::string keys;
        std::string event, field;
        std::string name;  // the program or library the event is about
    };
    for (const Case &c : {Case{"start:clocknot", "soft1", "start", "program", "clocknot"},
                          Case{"tapres", "close:\"Velun Alarms\"", "library-load", "name", "\\windows\\tapres.dll"}}) {
        fs::remove(file("events.jsonl"));
        // What the editor then does is its own business; here, that the call failed.
        Outcome r = velun(with_base({"--fault", c.fault, "--keys", c.keys, "--log", "events.jsonl"}));
        EXPECT_NE(r.code, 2) << c.fault << ": " << r.err;
        bool failed = false;
        for (const Json &e : events(log_lines(file("events.jsonl")), c.event))
            if (e[c.field] == c.name) failed = failed || e["ok"] == false;
        EXPECT_TRUE(failed) << c.fault << ": no " << c.event << " of " << c.name << " failed";
    }
    Outcome r = velun(with_base({"--fault", "start:alarms", "--keys", ""}));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("the alarm editor could not start"), std::string::npos) << r.err;
}

TEST_F(VelunAlarms, AScreenOneOfWhoseControlsCannotBeMadeEndsWithOneAndSavesNothing) {
    // A phone whose alarms were saved and scheduled, to see that nothing of them changes.
    const std::string examples = std::string(std::getenv("VELUN_SOURCE_DIR")) + "/examples/clock-alarms.reg";
    Outcome setup = velun({"--data", "data", "--time", "2026-12-18 09:00", "--import", examples, "--keys", "soft1"});
    ASSERT_EQ(setup.code, 0) << setup.err;
    const std::string registry = read_file(file("data/registry.reg"));
    const std::string store = read_file(file("data/notifications.txt"));
    ASSERT_NE(store.find("alarm"), std::string::npos) << "scheduled";
    for (const char *cls : {"SysDateTimePick32", "LISTBOX", "EDIT", "BUTTON", "msctls_updown32"}) {
        SCOPED_TRACE(cls);
        fs::remove(file("events.jsonl"));
        // Done, had there been a screen; then the home screen's Alarms starts the editor again.
        Outcome r = velun({"--data", "data", "--time", "2026-12-18 09:00", "--fault",
                           std::string("CreateWindowExW:") + cls, "--keys", "soft1 soft1", "--log", "events.jsonl"});
        EXPECT_EQ(r.code, 1) << r.err;
        std::vector<Json> lines = log_lines(file("events.jsonl"));
        auto errors = events(lines, "dialog-error");
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0]["reason"].get<std::string>().find(cls), std::string::npos) << errors[0].dump();
        for (const char *event : {"registry-set", "notification-add", "notification-clear"})
            EXPECT_TRUE(events(lines, event).empty()) << event;
        auto exits = events_of(lines, "exit", "alarms");
        ASSERT_FALSE(exits.empty());
        for (const Json &e : exits) {
            EXPECT_EQ(e["code"], 1);
            EXPECT_EQ(e["gdi"], 0);
            EXPECT_EQ(e["handles"], 0);
        }
        EXPECT_EQ(read_file(file("data/registry.reg")), registry);
        EXPECT_EQ(read_file(file("data/notifications.txt")), store);
    }
    // The About box holds a control the alarm screen does not: without it there is no About
    // box, and the editor goes on.
    fs::remove(file("events.jsonl"));
    Outcome r = velun({"--data", "data", "--time", "2026-12-18 09:00", "--fault", "CreateWindowExW:STATIC", "--keys",
                       "soft2 3 3 soft2 4", "--log", "events.jsonl"});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<Json> lines = log_lines(file("events.jsonl"));
    auto dialogs = events_of(lines, "dialog", "alarms");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1]["template"], 201) << "the About box";
    EXPECT_EQ(events(lines, "dialog-error").size(), 1u);
    auto exits = events_of(lines, "exit", "alarms");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]["gdi"], 0);
    EXPECT_EQ(exits[0]["handles"], 0);
}

TEST_F(VelunAlarms, AnOutputThatIsADataFileOrAnImportIsRefusedAndTouchesNothing) {
    // A phone whose Clock has alarms, and an import of its own.
    const std::string examples = std::string(std::getenv("VELUN_SOURCE_DIR")) + "/examples/clock-alarms.reg";
    Outcome setup = velun({"--data", "data", "--time", "2026-12-18 09:00", "--import", examples, "--keys", "soft1"});
    ASSERT_EQ(setup.code, 0) << setup.err;
    fs::copy_file(examples, file("alarms.reg"));
    fs::copy_file(examples, file("import.png"));
    fs::create_symlink(file("data/registry.reg"), file("link.jsonl"));
    fs::create_symlink(file("data/registry.reg"), file("link.png"));
    fs::create_symlink(file("fresh/registry.reg"), file("fresh.jsonl"));  // a phone still to be made
    const std::string registry = read_file(file("data/registry.reg"));
    const std::string store = read_file(file("data/notifications.txt"));
    ASSERT_NE(registry.find("Clock"), std::string::npos);

    struct Case {
        std::vector<std::string> args;
        std::string told;
    };
    for (const Case &c : {
             Case{{"--data", "data", "--log", "data/registry.reg"},
                  "--log: data/registry.reg is the phone's data file"},
             Case{{"--data", "data", "--log", file("data/notifications.txt").string()}, "the phone's data file"},
             Case{{"--data", "data", "--log", "data/../data/registry.reg"}, "the phone's data file"},
             Case{{"--data", "data", "--log", "link.jsonl"}, "--log: link.jsonl is the phone's data file"},
             Case{{"--data", "data", "--screenshot", "link.png"}, "--screenshot: link.png is the phone's data file"},
             Case{{"--data", "fresh", "--log", "fresh.jsonl"}, "--log: fresh.jsonl is the phone's data file"},
             Case{{"--memory", "--import", "alarms.reg", "--log", "./alarms.reg"}, "is the import alarms.reg"},
             Case{{"--memory", "--import", "import.png", "--screenshot", "import.png"}, "is the import"},
             Case{{"--memory", "--log", "same.png", "--screenshot", "same.png"}, "name the same file"},
         }) {
        std::vector<std::string> args = {"--time", "2026-12-18 09:00", "--keys", "close:\"Velun Alarms\""};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = velun(args);
        EXPECT_EQ(r.code, 2) << c.told << ": " << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was touched"), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(file("data/registry.reg")), registry);
    EXPECT_EQ(read_file(file("data/notifications.txt")), store);
    EXPECT_EQ(read_file(file("alarms.reg")), read_file(examples));
    EXPECT_EQ(read_file(file("import.png")), read_file(examples));
    EXPECT_TRUE(fs::is_symlink(file("link.png")));
    EXPECT_FALSE(fs::exists(file("fresh/registry.reg")));
    EXPECT_FALSE(fs::exists(file("same.png")));
}

TEST_F(VelunAlarms, AKeysFileOrStandardInputHoldsAScriptLongerThanTheArgumentLimit) {
    // Over 128 KB, which no single argument may be: 20000 waits of a millisecond, then a
    // close request that ends the editor.
    {
        std::ofstream script(file("long.txt"));
        for (int i = 0; i < 20000; ++i) script << "wait:1\n";
        script << "shot:end.png close:\"Velun Alarms\"\n";
    }
    ASSERT_GT(fs::file_size(file("long.txt")), 128u * 1024);
    Outcome r = velun(with_base({"--keys-file", "long.txt", "--log", "events.jsonl"}));
    EXPECT_EQ(r.code, 0) << r.err;
    auto exit = events_of(log_lines(file("events.jsonl")), "exit", "alarms");
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_GE(exit[0]["t"], 20000) << "every wait was played";
    EXPECT_TRUE(fs::exists(file("end.png")));

    std::ofstream(file("short.txt")) << "down close:\"Velun Alarms\"";
    std::ofstream(file("bad.txt")) << "down\nbogus";
    // As an editor may save it: a byte-order mark first, lines ending in CR LF.
    std::ofstream(file("edited.txt"), std::ios::binary) << "\xEF\xBB\xBF"
                                                           "down\r\nclose:\"Velun Alarms\"\r\n";
    struct Case {
        std::string command;  // after the executable
        int code;
        std::string told;
    };
    for (const Case &c :
         {Case{"--keys-file - < short.txt", 0, ""}, Case{"--keys-file edited.txt", 0, ""},
          Case{"--keys-file - < edited.txt", 0, ""},
          Case{"--keys-file - < bad.txt", 2, "--keys-file (standard input): word 2 \"bogus\""},
          Case{"--keys-file bad.txt", 2, "--keys-file bad.txt: word 2 \"bogus\""},
          Case{"--keys-file missing.txt", 2, "--keys-file: cannot read missing.txt"},
          Case{"--keys-file short.txt --keys down", 2, "--keys and --keys-file cannot be used together"}}) {
        Outcome ran =
            run_program({"sh", "-c", "\"$0\" --memory --time '2026-12-18 09:00' " + c.command, VELUN_ALARMS_EXE});
        EXPECT_EQ(ran.code, c.code) << c.command << ": " << ran.err;
        EXPECT_NE(ran.err.find(c.told), std::string::npos) << c.command << ": " << ran.err;
    }
}

TEST_F(VelunAlarms, AFaultOfACallStrikesTheEditorUnlessNamedForAnotherProgram) {
    // The classes of the top-level windows after the run.
    auto classes = [&](const std::vector<std::string> &faults, int code) {
        std::vector<std::string> args = with_base({"--keys", "dump:windows.json close:\"Velun Alarms\""});
        for (const std::string &f : faults) args.insert(args.end(), {"--fault", f});
        fs::remove(file("windows.json"));
        Outcome r = velun(args);
        EXPECT_EQ(r.code, code) << r.err;
        std::set<std::string> out;
        const Json dump = parse_json(read_file(file("windows.json")));
        for (const Json &w : dump["windows"]) out.insert(w["class"]);
        return out;
    };
    // The editor's window class cannot be registered: it fails (1), the home screen is up.
    std::set<std::string> bare = classes({"RegisterClassW"}, 1);
    EXPECT_TRUE(bare.count("ClockHome"));
    EXPECT_FALSE(bare.count("Velun Alarms"));
    EXPECT_EQ(classes({"RegisterClassW@alarms"}, 1), bare);
    // Named for the home screen, it strikes that one; the editor runs and closes.
    std::set<std::string> home = classes({"RegisterClassW@Home.exe"}, 0);
    EXPECT_FALSE(home.count("ClockHome"));
    EXPECT_TRUE(home.count("Velun Alarms"));

    Outcome unknown = velun(with_base({"--fault", "SHInitDialog@nothere", "--keys", ""}));
    EXPECT_EQ(unknown.code, 2) << unknown.err;
    EXPECT_NE(unknown.err.find("no program \"nothere\""), std::string::npos) << unknown.err;
}

TEST_F(VelunAlarms, ADpiWhoseBarsCannotFitTheScreenIsRefusedNamingTheLargestThatFits) {
    Outcome r = velun(with_base({"--dpi", "480", "--keys", "shot:a.png close:\"Velun Alarms\""}));
    EXPECT_EQ(r.code, 2) << r.err;
    for (const char *named : {"--dpi 480", "--screen 240x320", "the soft key \"Done\"", "at most --dpi "})
        EXPECT_NE(r.err.find(named), std::string::npos) << named << ": " << r.err;
    EXPECT_FALSE(fs::exists(file("a.png"))) << "no word of the script ran";
    const std::size_t at = r.err.find("at most --dpi ");
    ASSERT_NE(at, std::string::npos);
    const int largest = std::atoi(r.err.c_str() + at + 14);
    ASSERT_GT(largest, 131) << r.err;
    // The largest runs, with every text of its bars whole; one more does not.
    Outcome fits = velun(with_base({"--dpi", std::to_string(largest), "--keys", "close:\"Velun Alarms\""}));
    EXPECT_EQ(fits.code, 0) << fits.err;
    Outcome over = velun(with_base({"--dpi", std::to_string(largest + 1), "--keys", "close:\"Velun Alarms\""}));
    EXPECT_EQ(over.code, 2) << over.err;
    // A wider screen takes more.
    Outcome wider = velun(with_base({"--screen", "480x640", "--dpi", "262", "--keys", "close:\"Velun Alarms\""}));
    EXPECT_EQ(wider.code, 0) << wider.err;
}

TEST_F(VelunAlarms, ADpiWhoseFirstScreenRunsPastTheScreensWidthIsRefusedNamingTheLargestThatFits) {
    // Dialog units grow with the dpi: at these the bars still fit, the alarm screen does not.
    const struct { std::string screen, dpi; } cases[] = {{"240x320", "164"}, {"320x240", "200"}, {"176x220", "122"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen + " at " + c.dpi);
        const int width = std::atoi(c.screen.c_str());
        Outcome r = velun(with_base({"--screen", c.screen, "--dpi", c.dpi, "--keys", "shot:a.png"}));
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find("the controls of the alarm editor's first screen (to "), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(file("a.png"))) << "no word of the script ran";
        const std::size_t at = r.err.find("at most --dpi ");
        ASSERT_NE(at, std::string::npos) << r.err;
        const int largest = std::atoi(r.err.c_str() + at + 14);
        ASSERT_LT(largest, std::atoi(c.dpi.c_str())) << r.err;

        // At the largest every control of the screen lies within its width; one more is refused.
        Outcome fits = velun(with_base(
            {"--screen", c.screen, "--dpi", std::to_string(largest), "--keys", "dump:w.json close:\"Velun Alarms\""}));
        ASSERT_EQ(fits.code, 0) << fits.err;
        Json doc = parse_json(read_file(file("w.json")));
        const Json &front = doc["windows"][0];
        ASSERT_EQ(front["handle"], doc["foreground"]);
        ASSERT_EQ(front["program"], "alarms");
        std::size_t controls = 0;
        for (const Json &child : front["children"]) {
            ++controls;
            EXPECT_LE(child["rect"]["right"].get<int>(), width) << child["class"];
        }
        EXPECT_GT(controls, 0u);
        Outcome over = velun(with_base({"--screen", c.screen, "--dpi", std::to_string(largest + 1), "--keys", ""}));
        EXPECT_EQ(over.code, 2) << over.err;
    }
}

TEST_F(VelunAlarms, WhereNoDisplayAnswersNoWindowOpensUnlessSdlsOffscreenDriverIsAskedFor) {
    // A display number no X server has.
    int n = 900;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    const std::string display = "DISPLAY=:" + std::to_string(n);
    // Nor a Wayland compositor: SDL looks for one in the runtime folder whatever the display.
    fs::create_directories(file("runtime"));
    const std::string runtime = "XDG_RUNTIME_DIR=" + file("runtime").string();
    Outcome r = run_program({VELUN_ALARMS_EXE, "--memory", "--log", "events.jsonl"}, {display, runtime});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find("no window can open"), std::string::npos) << r.err;
    EXPECT_TRUE(events(log_lines(file("events.jsonl")), "window").empty());

    // Without a runtime folder (a login over ssh, sudo) SDL's Wayland probe fails too; what
    // stderr says is the phone's own, not the Wayland library's complaint.
    Outcome bare = run_program({VELUN_ALARMS_EXE, "--memory"}, {display, "XDG_RUNTIME_DIR="});
    EXPECT_EQ(bare.code, 2) << bare.err;
    EXPECT_TRUE(bare.err.starts_with("velun-alarms: no window can open")) << bare.err;
    EXPECT_EQ(bare.err.find("XDG_RUNTIME_DIR"), std::string::npos) << bare.err;

    // Asked for by name, the offscreen driver is used: the window opens, and SIGTERM closes it.
    const std::string script = with_wait_for(
        "\"$0\" --memory --log events.jsonl & pid=$!; "
        "wait_for '\"event\":\"window\"'; kill -TERM $pid; wait $pid");
    Outcome asked =
        run_program({"sh", "-c", script, VELUN_ALARMS_EXE}, {display, runtime, "SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(asked.code, 0) << asked.err;
    EXPECT_EQ(events(log_lines(file("events.jsonl")), "window").size(), 1u) << asked.err;
}

TEST_F(VelunAlarms, TheWindowOpensUnderXvfbAndClosingItPowersThePhoneOff) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian's xvfb package has it)";
    // The window runs until it is closed; SIGTERM closes it as the window's close button does.
    // It is held open for half a second: what the test checks is that it stays open.
    const std::string script = with_wait_for(
        "\"$0\" --memory --time '2026-12-18 09:00' --log events.jsonl --screenshot last.png & pid=$!; "
        "wait_for '\"event\":\"window\"'; sleep 0.5; kill -TERM $pid; wait $pid");
    Outcome r = run_program(on_xvfb(script));
    EXPECT_EQ(r.code, 0) << r.err;

    std::vector<Json> lines = log_lines(file("events.jsonl"));
    auto window = events(lines, "window");
    ASSERT_EQ(window.size(), 1u) << r.err;
    EXPECT_EQ(window[0]["zoom"], 2);
    EXPECT_GT(window[0]["width"], 2 * 240) << "the screen at zoom 2 and the legend beside it";
    EXPECT_GE(window[0]["height"], 2 * 320);
    auto off = events(lines, "power-off");
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0]["reason"], "window");
    EXPECT_GE(off[0]["t"].get<std::int64_t>() - window[0]["t"].get<std::int64_t>(), 400)
        << "the window stayed open until it was closed, half a second after it opened";
    auto exit = events_of(lines, "exit", "alarms");
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0]["code"], 0) << "the editor ended on the power-off's WM_CLOSE";

    Png p = png(file("last.png"));
    EXPECT_EQ(p.width, 240);
    EXPECT_EQ(p.height, 320);
    EXPECT_TRUE(is_title_blue(p.title_pixel));
}

TEST_F(VelunAlarms, TheWindowStaysAtTheHomeScreenWhenTheEditorEndsAndAlarmsStartsItAgain) {
    if (!on_path("xvfb-run") || !on_path("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    // F1 is Done in the editor and Alarms on the home screen.
    // The home screen is in front before the editor's exit is logged; the editor is up again
    // when its alarm screen is in front a second time.
    const std::string script = with_wait_for(
        "\"$0\" --memory --time '2026-12-18 09:00' --log events.jsonl --screenshot last.png & pid=$!; "
        "wait_for '\"event\":\"window\"'; "
        "w=$(xdotool search --sync --pid $pid | head -1); xdotool windowfocus --sync $w; "
        "xdotool key --window $w F1; wait_for '\"program\":\"alarms\",\"pid\":[0-9]*,\"code\"'; "
        "xdotool key --window $w F1; "
        "wait_for '\"event\":\"foreground\",\"class\":\"#32770\",.*\"program\":\"alarms\"' 2; "
        "kill -TERM $pid; wait $pid");
    Outcome r = run_program(on_xvfb(script));
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<Json> lines = log_lines(file("events.jsonl"));
    EXPECT_EQ(events_of(lines, "start", "alarms").size(), 2u) << "started at boot and again from Alarms";
    auto exits = events_of(lines, "exit", "alarms");
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[0]["code"], 0) << "Done";
    // Between the two, the home screen was in front and the phone stayed on.
    bool home_between = false;
    for (const Json &v : lines) {
        if (v.value("event", "") == "foreground" && v.value("program", "") == "home" &&
            v["t"].get<std::int64_t>() >= exits[0]["t"].get<std::int64_t>())
            home_between = true;
    }
    EXPECT_TRUE(home_between);
    EXPECT_EQ(events_of(lines, "exit", "home").size(), 1u) << "powered off when the window closed";
}

TEST_F(VelunAlarms, TheWindowRingsAToneAtThePhonesVolumeAndIsSilentAfterDismiss) {
    if (!on_path("xvfb-run") || !on_path("xdotool") || !on_path("sox"))
        GTEST_SKIP() << "needs xvfb-run, xdotool and sox";
    // Saturday's 09:30 alarm passed while the phone was off: it rings as the window opens.
    const std::string examples = std::string(std::getenv("VELUN_SOURCE_DIR")) + "/examples/clock-alarms.reg";
    Outcome setup = velun({"--data", "data", "--time", "2026-12-18 09:00", "--import", examples, "--keys", "soft1"});
    ASSERT_EQ(setup.code, 0) << setup.err;
    // SDL's disk driver writes what the speaker plays to a file, in real time.
    // Each stretch of the tone is held for the time sox measures, from the log line that
    // starts it: the ring, the fifth volume step, the dismiss.
    const std::string script = with_wait_for(
        "\"$0\" --data data --time '2026-12-19 09:35' --log events.jsonl & pid=$!; "
        "wait_for '\"event\":\"window\"'; wait_for '\"event\":\"ring\"'; "
        "w=$(xdotool search --sync --pid $pid | head -1); xdotool windowfocus --sync $w; sleep 1.5; "
        "xdotool key --window $w plus plus plus plus plus; wait_for '\"event\":\"volume\"' 5; sleep 1.5; "
        "xdotool key --window $w F1; wait_for '\"event\":\"dismiss\"'; sleep 1.5; "
        "kill -TERM $pid; wait $pid");
    Outcome r =
        run_program(on_xvfb(script), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file("tone.raw").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<Json> lines = log_lines(file("events.jsonl"));
    auto window = events(lines, "window");
    auto volume = events(lines, "volume");
    auto dismiss = events(lines, "dismiss");
    ASSERT_EQ(window.size(), 1u);
    ASSERT_EQ(volume.size(), 5u);
    ASSERT_EQ(dismiss.size(), 1u);
    ASSERT_EQ(events(lines, "ring").size(), 1u);
    EXPECT_EQ(volume.back()["level"], 10);
    // The file starts as the window opens; its stretches by the log's times, with margins.
    const double opened = static_cast<double>(window[0]["t"].get<std::int64_t>());
    auto at = [&](const Json &e, double margin_ms) {
        return (static_cast<double>(e["t"].get<std::int64_t>()) - opened + margin_ms) / 1000;
    };
    auto loudest = [&](double from, double to) {
        Outcome stat = run_program({"sox", "-t", "raw", "-r", "48000", "-e", "floating-point", "-b", "32", "-c", "1",
                                    file("tone.raw").string(), "-n", "trim", std::to_string(from),
                                    "=" + std::to_string(to), "stat"});
        std::size_t at_max = stat.err.find("Maximum amplitude:");
        EXPECT_NE(at_max, std::string::npos) << stat.err;
        return at_max == std::string::npos ? -1.0 : std::stod(stat.err.substr(at_max + 18));
    };
    const double at_five = loudest(0.1, at(volume.front(), -200));
    const double at_ten = loudest(at(volume.back(), 200), at(dismiss[0], -200));
    const double after = loudest(at(dismiss[0], 300), at(dismiss[0], 1200));
    EXPECT_NEAR(at_five, 0.4, 0.05) << "volume 5 of 10";
    EXPECT_NEAR(at_ten, 0.8, 0.05) << "volume 10 of 10";
    EXPECT_EQ(after, 0.0) << "silent once dismissed";
}

TEST_F(VelunAlarms, AWindowDestroyedByAnotherProgramPowersThePhoneOffAsClosingItDoes) {
    if (!on_path("xvfb-run") || !on_path("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (Debian's xvfb, xdotool)";
    // xdotool windowclose destroys the window outright, as a window manager's kill does.
    // It is held open for half a second: what the test checks is that it stays open.
    const std::string script = with_wait_for(
        "\"$0\" --memory --time '2026-12-18 09:00' --log events.jsonl --screenshot last.png & pid=$!; "
        "wait_for '\"event\":\"window\"'; sleep 0.5; xdotool search --name 'Velun Alarms' windowclose; "
        "( sleep 20; kill -KILL $pid ) 2>/dev/null & wait $pid");
    Outcome r = run_program(on_xvfb(script));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;

    std::vector<Json> lines = log_lines(file("events.jsonl"));
    auto window = events(lines, "window");
    auto off = events(lines, "power-off");
    ASSERT_EQ(window.size(), 1u) << r.err;
    ASSERT_EQ(off.size(), 1u) << r.err;
    EXPECT_EQ(off[0]["reason"], "window");
    EXPECT_GE(off[0]["t"].get<std::int64_t>() - window[0]["t"].get<std::int64_t>(), 400)
        << "the window stayed open until it was destroyed, half a second after it opened";
    auto exit = events_of(lines, "exit", "alarms");
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0]["code"], 0) << "the editor ended on the power-off's WM_CLOSE";
    EXPECT_EQ(png(file("last.png")).width, 240) << "the screenshot asked for is written";
}

TEST_F(VelunAlarms, KillingTheXServerPowersThePhoneOffAsClosingTheWindowDoes) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb (Debian's xvfb)";
    // An X server of the test's own, on the display number it picks.
    const std::string script = with_wait_for(
        "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.txt 2>/dev/null & x=$!; "
        "for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done; "
        "DISPLAY=:$(cat display.txt) \"$0\" --memory --time '2026-12-18 09:00' --log events.jsonl "
        "--screenshot last.png & pid=$!; "
        "wait_for '\"event\":\"window\"'; kill -KILL $x; "
        "( sleep 20; kill -KILL $pid ) 2>/dev/null & wait $pid");
    Outcome r = run_program({"sh", "-c", script, VELUN_ALARMS_EXE});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("the display went away"), std::string::npos) << r.err;
    std::vector<Json> lines = log_lines(file("events.jsonl"));
    ASSERT_EQ(events(lines, "window").size(), 1u) << r.err;
    auto off = events(lines, "power-off");
    ASSERT_EQ(off.size(), 1u) << r.err;
    EXPECT_EQ(off[0]["reason"], "window");
    auto exit = events_of(lines, "exit", "alarms");
    ASSERT_EQ(exit.size(), 1u);
    EXPECT_EQ(exit[0]["code"], 0) << "the editor ended on the power-off's WM_CLOSE";
    EXPECT_EQ(png(file("last.png")).width, 240) << "the screenshot asked for is written";
}

TEST_F(VelunAlarms, AWindowLargerThanTheDisplayOpensAtTheLargestZoomThatFits) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "needs xvfb-run";
    const std::string script = with_wait_for(
        "\"$0\" --memory --time '2026-12-18 09:00' --log events.jsonl --zoom 8 & pid=$!; "
        "wait_for '\"event\":\"window\"'; kill -TERM $pid; wait $pid");
    Outcome r = run_program(on_xvfb(script));
    EXPECT_EQ(r.code, 0) << r.err;
    auto window = events(log_lines(file("events.jsonl")), "window");
    ASSERT_EQ(window.size(), 1u) << r.err;
    const int zoom = window[0]["zoom"];
    EXPECT_EQ(zoom, 2) << "zoom 3 makes the screen alone 960 pixels high";
    EXPECT_LE(window[0]["width"], 1024);
    EXPECT_LE(window[0]["height"], 768);
    EXPECT_NE(r.err.find("at --zoom 8 the window"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("it opens at --zoom " + std::to_string(zoom)), std::string::npos) << r.err;
}

TEST_F(VelunAlarms, TheWindowSaysWhileTheChangesAreNotBeingSaved) {
    if (!on_path("xvfb-run") || !on_path("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    // Done saves into a registry that cannot be written; the window's title says so.
    const std::string script = std::string(
        "\"$0\" --data data --time '2026-12-18 09:00' --log events.jsonl --fault registry-save & pid=$!; "
        "wait_for '\"event\":\"window\"'; "
        "w=$(xdotool search --sync --pid $pid | head -1); xdotool getwindowname $w > before.txt; "
        "xdotool windowfocus --sync $w; xdotool key --window $w F1; wait_for 'registry-save-failed' 2; "
        "for i in $(seq 600); do xdotool getwindowname $w > after.txt; grep -q 'not being saved' after.txt && break; "
        "sleep 0.1; done; kill -TERM $pid; wait $pid");
    Outcome r = run_program(on_xvfb(script));
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_EQ(read_file(file("before.txt")), "Velun Alarms\n");
    EXPECT_EQ(read_file(file("after.txt")), "Velun Alarms (Changes are not being saved)\n");
    // A frame a save tries again, and only the first failure is told, then the loss at the end.
    EXPECT_GT(events(log_lines(file("events.jsonl")), "registry-save-failed").size(), 1u);
    std::size_t told = 0;
    for (std::size_t at = 0; (at = r.err.find("are not being saved", at)) != std::string::npos; ++at) ++told;
    EXPECT_EQ(told, 1u) << r.err;
    EXPECT_NE(r.err.find("could not be saved and are lost"), std::string::npos) << r.err;
}

TEST_F(VelunAlarms, AHostWithoutSoundRingsSilentlyAndSaysSoOnce) {
    if (!on_path("xvfb-run")) GTEST_SKIP() << "needs xvfb-run";
    // Saturday's 09:30 alarm passed while the phone was off: it rings as the window opens,
    // on an audio driver that finds no device here.
    const std::string examples = std::string(std::getenv("VELUN_SOURCE_DIR")) + "/examples/clock-alarms.reg";
    Outcome setup = velun({"--data", "data", "--time", "2026-12-18 09:00", "--import", examples, "--keys", "soft1"});
    ASSERT_EQ(setup.code, 0) << setup.err;
    // It is switched off once the ring is logged and the window has told why it is silent
    // (on the standard error that run_program keeps in stderr.txt).
    const std::string script = with_wait_for(
        "\"$0\" --data data --time '2026-12-19 09:35' --log events.jsonl & pid=$!; "
        "wait_for '\"event\":\"window\"'; wait_for '\"event\":\"ring\"'; wait_for 'no sound' 1 stderr.txt; "
        "kill -TERM $pid; wait $pid");
    // ALSA with a configuration of no devices: there is no sound card on any host then.
    std::ofstream(file("no-alsa.conf")).close();
    Outcome r =
        run_program(on_xvfb(script), {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + file("no-alsa.conf").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(events(log_lines(file("events.jsonl")), "ring").size(), 1u) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    std::size_t told = 0;
    for (std::size_t at = 0; (at = r.err.find("no sound", at)) != std::string::npos; ++at) ++told;
    EXPECT_EQ(told, 1u) << r.err;
}

}  // namespace
