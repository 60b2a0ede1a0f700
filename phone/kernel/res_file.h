// The directory of a compiled resource file (.res): one RESOURCEHEADER per resource,
// each with its type, name, language and data, in the order the compiler wrote them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "phone/kernel/resource_formats.h"

namespace phone {

struct ResourceEntry {
    NameOrId type;
    NameOrId name;
    std::uint16_t language = 0;  // LANGID
    std::uint16_t memory_flags = 0;
    std::uint32_t data_version = 0;
    std::uint32_t version = 0;
    std::uint32_t characteristics = 0;
    std::size_t offset = 0;  // of the data, from the start of the file (a multiple of 4)
    std::size_t size = 0;
};

class ResourceDirectory {
public:
    ResourceDirectory() = default;
    // Reads a 32-bit .res file, which starts with an empty entry. Throws
    // ResourceFormatError naming the entry and offset where the file goes wrong.
    static ResourceDirectory parse(const void *data, std::size_t size);

    const std::vector<ResourceEntry> &entries() const { return entries_; }

    // The resource of this type and name in the language nearest `language`, in the
    // platform's order: the same LANGID, else the language's neutral form (its primary
    // language with SUBLANG_NEUTRAL: German for Austrian German), else language-neutral,
    // else US English, else neutral English, else the first in the file. Another country's
    // form of the language is not taken. String names match without regard to case. Null
    // when no resource has this type and name.
    const ResourceEntry *find(const NameOrId &type, const NameOrId &name, std::uint16_t language) const;
    bool has_type(const NameOrId &type) const;

private:
    std::vector<ResourceEntry> entries_;
};

// Resource names and types compare as the platform does: ordinals by value, strings
// without regard to case (the resource compiler stores them in capitals).
bool same_resource_name(const NameOrId &a, const NameOrId &b);

}  // namespace phone
