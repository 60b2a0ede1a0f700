// The notification store's reader on any bytes: it either refuses the file with a line and a
// reason or reads it, and what it read, written out again, reads back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "phone/kernel/notifications.h"
#include "phone/kernel/reg_file.h"

namespace {

std::string written(const phone::StoreFile &file) {
    return phone::format_notification_store(file.notifications, file.next, file.clock ? &*file.clock : nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    phone::StoreFile file;
    try {
        file = phone::parse_notification_store(text);
    } catch (const phone::RegParseError &e) {
        if (e.line < 1 || e.reason.empty()) {
            std::fprintf(stderr, "a refusal without its line or reason: %s\n", e.what());
            std::abort();
        }
        return 0;
    }
    const std::string out = written(file);
    phone::StoreFile back;
    try {
        back = phone::parse_notification_store(out);
    } catch (const phone::RegParseError &e) {
        std::fprintf(stderr, "the writer made a file its reader refuses: %s\n%s\n", e.what(), out.c_str());
        std::abort();
    }
    if (written(back) != out) {
        std::fprintf(stderr, "the round trip changed the file:\n%s\n", out.c_str());
        std::abort();
    }
    return 0;
}
