/*
 * Reads a compiled resource file in one pass and answers lookups by type, name and language.
 * Parsing turns each header into an entry that records the offset and size of its data, not the
 * bytes, so a caller needs the same file buffer to read what it finds. Lookups scan the entries in
 * file order: same_resource_name filters them and language_rank picks among the matches.
 */
#include "phone/kernel/res_file.h"

#include <unicode/uchar.h>

#include "phone/kernel/byte_reader.h"

namespace phone {

namespace {

constexpr std::uint16_t kLangEnglishUs = 0x0409;

// The low ten bits of a LANGID are the primary language: 0x0C07 gives 0x0007.
std::uint16_t primary_language(std::uint16_t langid) { return langid & 0x3FF; }
// The language without its country: MAKELANGID(primary, SUBLANG_NEUTRAL).
std::uint16_t neutral_form(std::uint16_t langid) { return primary_language(langid); }

// Lower is better; see ResourceDirectory::find. The platform's loader: the UI language,
// its neutral form, resources for every language, English, then whatever comes first.
int language_rank(std::uint16_t have, std::uint16_t want) {
    if (have == want) return 0;
    if (have == neutral_form(want)) return 1;
    if (primary_language(have) == 0) return 2;  // LANG_NEUTRAL, whatever its sublanguage
    if (have == kLangEnglishUs) return 3;
    if (have == neutral_form(kLangEnglishUs)) return 4;
    return 5;
}

}  // namespace

bool same_resource_name(const NameOrId &a, const NameOrId &b) {
    // Once either side has an ordinal the ids alone decide, so a string cannot match it.
    if (a.id || b.id) return a.id == b.id;
    if (a.name.size() != b.name.size()) return false;
    for (std::size_t i = 0; i < a.name.size(); ++i) {
        // Folds one UTF-16 unit at a time, so letters stored as surrogate pairs match only in the
        // same case.
        if (a.name[i] != b.name[i] && u_toupper(a.name[i]) != u_toupper(b.name[i])) return false;
    }
    return true;
}

ResourceDirectory ResourceDirectory::parse(const void *data, std::size_t size) {
    ResourceDirectory dir;
    ByteReader r(data, size, "resource file");
    for (unsigned index = 0; !r.at_end(); ++index) {
        const std::size_t start = r.offset();
        r.set_context("entry " + std::to_string(index) + " at offset " + std::to_string(start));
        ResourceEntry e;
        e.size = r.u32("data size");
        const std::uint32_t header_size = r.u32("header size");
        e.type = r.string_or_ordinal("type", false);
        e.name = r.string_or_ordinal("name", false);
        r.align(4);
        e.data_version = r.u32("data version");
        e.memory_flags = r.u16("memory flags");
        e.language = r.u16("language");
        e.version = r.u32("version");
        e.characteristics = r.u32("characteristics");
        // Type and name vary in length, so the minimum is known only after reading them; two
        // ordinals make 32 bytes.
        if (header_size < r.offset() - start)
            r.fail("header size " + std::to_string(header_size) + " is smaller than its " +
                   std::to_string(r.offset() - start) + " bytes of fields");
        // Compares with what is left, since start + header_size could overflow; start is below
        // size inside the loop.
        if (header_size > size - start)
            r.fail("header size " + std::to_string(header_size) + " runs past the end of the file");
        r.seek(start + header_size);
        e.offset = r.offset();
        r.bytes(e.size, "data");
        r.align(4);
        if (index == 0) {
            // A 32-bit .res file opens with an empty entry of type 0 and name 0, which a
            // 16-bit one has not.
            if (e.size != 0 || e.type != NameOrId::ordinal(0) || e.name != NameOrId::ordinal(0))
                r.fail("this is not a 32-bit resource file: it does not start with the empty entry");
            // The empty entry is checked but not stored, so entries()[0] is "entry 1" in error
            // messages.
            continue;
        }
        if (dir.entries_.size() >= 0xFFFE) r.fail("more than 65534 resources in one file");
        dir.entries_.push_back(std::move(e));
    }
    return dir;
}

const ResourceEntry *ResourceDirectory::find(const NameOrId &type, const NameOrId &name, std::uint16_t language) const {
    const ResourceEntry *best = nullptr;
    int best_rank = 0;
    for (const ResourceEntry &e : entries_) {
        if (!same_resource_name(e.type, type) || !same_resource_name(e.name, name)) continue;
        const int rank = language_rank(e.language, language);
        // Strictly less, so the earlier entry wins a tie. The result points into entries_ and
        // lives no longer than the directory.
        if (!best || rank < best_rank) {
            best = &e;
            best_rank = rank;
        }
    }
    return best;
}

bool ResourceDirectory::has_type(const NameOrId &type) const {
    for (const ResourceEntry &e : entries_)
        if (same_resource_name(e.type, type)) return true;
    return false;
}

}  // namespace phone
