// Builds little-endian resource bytes by hand for parser tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace phone::testing {

class Bytes {
public:
    Bytes &u8(unsigned v) {
        b_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes &u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes &u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // UTF-16 text with its NUL.
    Bytes &str(const std::u16string &s) {
        for (char16_t c : s) u16(c);
        return u16(0);
    }
    // 0xFFFF and an ordinal.
    Bytes &ord(unsigned id) { return u16(0xFFFF).u16(id); }
    Bytes &align(std::size_t n) {
        while (b_.size() % n) b_.push_back(0);
        return *this;
    }
    Bytes &raw(const std::vector<std::uint8_t> &v) {
        b_.insert(b_.end(), v.begin(), v.end());
        return *this;
    }

    const std::uint8_t *data() const { return b_.data(); }
    std::size_t size() const { return b_.size(); }
    const std::vector<std::uint8_t> &vec() const { return b_; }

private:
    std::vector<std::uint8_t> b_;
};

// The UTF-16 units of s as little-endian bytes, exactly as given (a NUL only if s has one).
inline std::vector<std::uint8_t> units(std::u16string_view s) {
    std::vector<std::uint8_t> out;
    for (char16_t c : s) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

// A resource type or name for a hand-made .res file: an ordinal or a string.
struct ResId {
    ResId(int id) : ordinal(static_cast<unsigned>(id)) {}
    ResId(const char16_t *s) : name(s) {}
    unsigned ordinal = 0;
    std::u16string name;
};

// A .res file: the empty first entry, then each resource as the compiler writes it.
class ResFile {
public:
    ResFile() { add(0, 0, 0, {}); }
    ResFile &add(const ResId &type, const ResId &name, unsigned language, const std::vector<std::uint8_t> &data) {
        Bytes header;
        header.u32(static_cast<std::uint32_t>(data.size())).u32(0);
        id(header, type);
        id(header, name);
        header.align(4).u32(0).u16(0x1030).u16(language).u32(0).u32(0);
        std::vector<std::uint8_t> h = header.vec();
        const std::uint32_t header_size = static_cast<std::uint32_t>(h.size());
        for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<std::uint8_t>(header_size >> (8 * i));
        file_.raw(h).raw(data).align(4);
        return *this;
    }
    const std::uint8_t *data() const { return file_.data(); }
    std::size_t size() const { return file_.size(); }
    const std::vector<std::uint8_t> &vec() const { return file_.vec(); }

private:
    static void id(Bytes &b, const ResId &r) {
        if (r.name.empty())
            b.ord(r.ordinal);
        else
            b.str(r.name);
    }
    Bytes file_;
};

}  // namespace phone::testing
