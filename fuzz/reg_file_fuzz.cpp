// The .reg reader on any bytes: it either refuses the file with a line and a reason or
// reads it, and what it read, written out again, reads back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "phone/kernel/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view file(reinterpret_cast<const char *>(data), size);
    phone::RegTree tree;
    try {
        phone::apply_reg(tree, phone::parse_reg(file));
    } catch (const phone::RegParseError &e) {
        if (e.line < 1 || e.reason.empty()) {
            std::fprintf(stderr, "a refusal without its line or reason: %s\n", e.what());
            std::abort();
        }
        return 0;
    }
    const std::string text = phone::format_reg(tree);
    phone::RegTree back;
    try {
        // As the phone reads its own registry.reg: cut files refused.
        phone::apply_reg(back, phone::parse_reg(text, true));
    } catch (const phone::RegParseError &e) {
        std::fprintf(stderr, "the writer made a file its reader refuses: %s\n%s\n", e.what(), text.c_str());
        std::abort();
    }
    if (phone::format_reg(back) != text) {
        std::fprintf(stderr, "the round trip changed the file:\n%s\n", text.c_str());
        std::abort();
    }
    return 0;
}
