// The .res reader on any bytes: it either refuses the file or lists entries that lie
// inside it, and finding any of them gives an entry of the same type and name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "phone/kernel/res_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    phone::ResourceDirectory dir;
    try {
        dir = phone::ResourceDirectory::parse(data, size);
    } catch (const phone::ResourceFormatError &) {
        return 0;
    }
    for (const auto &e : dir.entries()) {
        if (e.offset > size || e.size > size - e.offset) {
            std::fprintf(stderr, "an entry of %zu bytes at %zu in a file of %zu\n", e.size, e.offset, size);
            std::abort();
        }
        const phone::ResourceEntry *found = dir.find(e.type, e.name, e.language);
        if (!found || !phone::same_resource_name(found->type, e.type) ||
            !phone::same_resource_name(found->name, e.name)) {
            std::fprintf(stderr, "a listed entry is not found by its type and name\n");
            std::abort();
        }
    }
    return 0;
}
