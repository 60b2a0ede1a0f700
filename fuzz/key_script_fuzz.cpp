// The key-script parser on any text: a script is either refused, naming a word that is
// in it, or split into words whose positions count up from 1.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "phone/device/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    phone::ScriptResult result = phone::parse_script(text);
    if (result.error) {
        const phone::ScriptError &e = *result.error;
        if (e.position < 1 || e.reason.empty() || e.message().empty()) {
            std::fprintf(stderr, "a refusal without its word or reason\n");
            std::abort();
        }
        return 0;
    }
    for (std::size_t i = 0; i < result.words.size(); ++i) {
        if (result.words[i].position != i + 1 || result.words[i].source.empty()) {
            std::fprintf(stderr, "word %zu has position %zu\n", i + 1, result.words[i].position);
            std::abort();
        }
    }
    return 0;
}
