#include "phone/device/event_log.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "phone/device/json_output.h"

namespace phone {

std::string format_event(std::uint64_t t_ms, std::string_view event, const std::vector<LogField> &fields) {
    Json line{{"t", t_ms}, {"event", event}};
    // A field may not repeat "t", "event" or an earlier field: a reader would see only one
    // of them. It keeps its value under the name with "_" appended instead.
    for (const LogField &f : fields) {
        std::string name = f.key;
        while (line.contains(name)) name += '_';
        std::visit([&](const auto &v) { line[name] = v; }, f.value);
    }
    return json_text(line);
}

std::shared_ptr<LogFile> LogFile::open(const std::filesystem::path &file, std::string &error) {
    File f(std::fopen(file.c_str(), "w"));
    if (!f) {
        error = "cannot write the event log " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_shared<LogFile>(Key{}, file, std::move(f));
}

void LogFile::write(std::uint64_t t_ms, std::string_view event, const std::vector<LogField> &fields) {
    std::string line = format_event(t_ms, event, fields);
    line += '\n';
    errno = 0;
    const bool ok = std::fwrite(line.data(), 1, line.size(), out_.get()) == line.size() && std::fflush(out_.get()) == 0;
    if (!ok && error_.empty())
        error_ = "cannot write the event log " + file_.string() + ": " + std::strerror(errno ? errno : EIO);
}

LogSink LogFile::sink(std::shared_ptr<LogFile> log) {
    return [log = std::move(log)](std::uint64_t t_ms, std::string_view event, const std::vector<LogField> &fields) {
        log->write(t_ms, event, fields);
    };
}

}  // namespace phone
