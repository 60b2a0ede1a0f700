/*
 * Checks the event log in two layers: the text of one line straight from format_event, then files
 * written through LogFile and read back from disk. The file tests open a log, write to it directly
 * or through a sink, and read the file while the log is still open, so they depend on the flush
 * after each write. Files are made in a scratch folder held by the fixture. The last test needs no
 * folder, because it writes to a device that refuses data.
 */
#include "phone/device/event_log.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

#include "phone/testing/json_reading.h"
#include "phone/testing/scratch_folder.h"

namespace phone {
namespace {

// Compares whole strings, since comparing parsed objects need not notice fields in the wrong
// order.
TEST(EventFormat, PutsTimeAndNameFirstThenTheFieldsInOrder) {
    struct Case {
        std::uint64_t t;
        std::string event;
        std::vector<LogField> fields;
        std::string line;
    };
    // The time 18446744073709551615 is 2^64 - 1, so it shows that t passes through neither a
    // signed type nor a double. In the "odd" case the line already holds t and event before any
    // field is added, so those fields become t_ and event_; the second pid then finds the first
    // and becomes pid_.
    const Case cases[] = {
        {0,
         "start",
         {{"program", "alarms"}, {"cmdline", ""}, {"pid", 256}, {"ok", true}},
         R"({"t":0,"event":"start","program":"alarms","cmdline":"","pid":256,"ok":true})"},
        {5200,
         "exit",
         {{"program", "alarms"}, {"pid", 256}, {"code", -1}, {"gdi", 0u}, {"handles", 2L}},
         R"({"t":5200,"event":"exit","program":"alarms","pid":256,"code":-1,"gdi":0,"handles":2})"},
        {18446744073709551615ull, "volume", {{"level", 3}}, R"({"t":18446744073709551615,"event":"volume","level":3})"},
        {7, "power-off", {}, R"({"t":7,"event":"power-off"})"},
        {1,
         "foreground",
         {{"class", "Dialog"}, {"title", "Alarm \"1\"\n"}, {"program", "alarms"}},
         R"({"t":1,"event":"foreground","class":"Dialog","title":"Alarm \"1\"\n","program":"alarms"})"},
        {2, "registry-set", {{"value", "Wecker – 1"}}, "{\"t\":2,\"event\":\"registry-set\",\"value\":\"Wecker – 1\"}"},
        {3,
         "odd",
         {{"t", 9}, {"event", "x"}, {"pid", 1}, {"pid", 2}},
         R"({"t":3,"event":"odd","t_":9,"event_":"x","pid":1,"pid_":2})"},
        {4, "escapes", {{"text", "C:\\x\t\x01/"}}, R"({"t":4,"event":"escapes","text":"C:\\x\t\u0001/"})"},
        // Bytes that are not UTF-8, in a value or a name, become U+FFFD: the line stays JSON.
        {5,
         "not-utf8",
         {{"title",
           "a\xff"
           "b\xc3"},
          {"k\x80", true}},
         "{\"t\":5,\"event\":\"not-utf8\",\"title\":\"a\uFFFDb\uFFFD\",\"k\uFFFD\":true}"},
    };
    for (const auto &c : cases) {
        const std::string line = format_event(c.t, c.event, c.fields);
        EXPECT_EQ(line, c.line);
        EXPECT_FALSE(testing::parse_json(line).is_null()) << line;
    }
}

class EventLogFile : public ::testing::Test {
protected:
    // Splits a file into its lines without their ends. A missing or empty file gives an empty
    // vector, so callers check the size before indexing.
    std::vector<std::string> lines(const std::filesystem::path &file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        // back() on an empty string is undefined. The check is made on the raw text because
        // getline hides a missing end: "a\nb" and "a\nb\n" both split into two lines.
        if (!text.empty()) {
            EXPECT_EQ(text.back(), '\n') << "the last line is not ended";
        }
        std::vector<std::string> out;
        std::string line;
        std::istringstream split(text);
        while (std::getline(split, line)) out.push_back(line);
        return out;
    }

    // Must stay declared before dir_, which is initialised from it.
    testing::ScratchFolder scratch_{"event-log"};
    const std::filesystem::path dir_ = scratch_.path();
};

TEST_F(EventLogFile, EveryLineIsAJsonObjectOnDiskAsSoonAsItIsLogged) {
    const auto file = dir_ / "events.jsonl";
    std::string error;
    // The sink is the log's only owner here. A failed open would leave it holding null, so error
    // is checked before the first call.
    LogSink sink = LogFile::sink(LogFile::open(file, error));
    ASSERT_TRUE(error.empty()) << error;

    // The newline in cmdline has to be escaped within the line; written raw, it would make the
    // count below 2.
    sink(10, "start", {{"program", "alarms"}, {"cmdline", "a\nb"}, {"pid", 256}, {"ok", true}});
    // Flushed per line: the file already holds it while the log is still open.
    ASSERT_EQ(lines(file).size(), 1u);
    sink(20, "broadcast", {{"message", 0x1A}, {"wparam", 0}, {"lparam", 0}, {"from", "phone"}});
    sink(30, "notification-clear", {{"handle", 3}, {"ok", false}});

    const auto written = lines(file);
    ASSERT_EQ(written.size(), 3u);
    std::vector<Json> events;
    for (const auto &line : written) events.push_back(testing::parse_json(line));
    EXPECT_EQ(events[0]["t"], 10);
    EXPECT_EQ(events[0]["event"], "start");
    EXPECT_EQ(events[0]["cmdline"], "a\nb");
    EXPECT_EQ(events[0]["ok"], true);
    EXPECT_EQ(events[1]["message"], 0x1A);
    EXPECT_EQ(events[1]["from"], "phone");
    EXPECT_EQ(events[2]["event"], "notification-clear");
    EXPECT_EQ(events[2]["ok"], false);
}

TEST_F(EventLogFile, OpeningEmptiesAnOldLog) {
    const auto file = dir_ / "events.jsonl";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the log opens.
    std::ofstream(file) << "old line\nanother\n";
    std::string error;
    auto log = LogFile::open(file, error);
    ASSERT_TRUE(log) << error;
    log->write(1, "volume", {{"level", 2}});
    const auto written = lines(file);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], R"({"t":1,"event":"volume","level":2})");
}

TEST_F(EventLogFile, TheSinkKeepsTheLogOpen) {
    const auto file = dir_ / "events.jsonl";
    std::string error;
    auto log = LogFile::open(file, error);
    ASSERT_TRUE(log) << error;
    LogSink sink = LogFile::sink(log);
    // Drops the test's own reference; the file now stays open only through the copy in the sink.
    log.reset();
    sink(5, "hotkey", {{"vk", 0x70}, {"window", 0x10002}});
    // Numbers are written in decimal: 0x70 is 112 and 0x10002 is 65536 + 2 = 65538.
    EXPECT_EQ(lines(file), std::vector<std::string>{R"({"t":5,"event":"hotkey","vk":112,"window":65538})"});
}

TEST_F(EventLogFile, AFileThatCannotBeMadeIsNamedInTheError) {
    // Opening for writing creates a file but not its parent folder, so this open fails.
    const auto file = dir_ / "no such dir" / "events.jsonl";
    std::string error;
    EXPECT_EQ(LogFile::open(file, error), nullptr);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// /dev/full opens normally but fails each write with "no space", so the error must come from
// write() and not from open().
TEST(EventLogDevice, AFailedWriteIsKeptAsAnError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
    std::string error;
    auto log = LogFile::open("/dev/full", error);
    ASSERT_TRUE(log) << error;
    EXPECT_EQ(log->error(), "");
    // A line this short normally fits in the stdio buffer, so fwrite can succeed and the failure
    // shows only at the flush.
    log->write(1, "volume", {{"level", 1}});
    EXPECT_NE(log->error().find("/dev/full"), std::string::npos) << log->error();
    EXPECT_NE(log->error().find("No space"), std::string::npos) << log->error();
}

}  // namespace
}  // namespace phone
