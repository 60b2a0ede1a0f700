// The event log's file (--log FILE): what the phone did, as JSON Lines. One object a line:
// "t" (the phone clock in ms since boot), "event", then the event's fields in order.
// The events and their fields are listed in the README.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/event_log.h"

namespace phone {

// One log line, without its line end.
std::string format_event(std::uint64_t t_ms, std::string_view event, const std::vector<LogField> &fields);

class LogFile {
public:
    // Creates (or empties) the file. On failure returns null and says why in error,
    // naming the file.
    static std::shared_ptr<LogFile> open(const std::filesystem::path &file, std::string &error);

    // Writes one line and flushes it, so a phone that stops abruptly still leaves every
    // event before it on disk.
    void write(std::uint64_t t_ms, std::string_view event, const std::vector<LogField> &fields);

    // A sink for the phone's event log (EventLog::set_sink); it keeps the log open for as long as it lives.
    static LogSink sink(std::shared_ptr<LogFile> log);

    // The first write error, if any ("" while all is well). Later lines are still tried.
    const std::string &error() const { return error_; }
    const std::filesystem::path &file() const { return file_; }

private:
    struct Closer {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    // Only open() makes one; the key lets it use make_shared all the same.
    struct Key {};
    using File = std::unique_ptr<std::FILE, Closer>;

public:
    LogFile(Key, std::filesystem::path file, File f) : file_(std::move(file)), out_(std::move(f)) {}

private:
    std::filesystem::path file_;
    File out_;
    std::string error_;
};

}  // namespace phone
