// A bounds-checked little-endian reader over resource bytes, for the resource parsers.
//
// Resource data may sit at any address (a test's byte buffer, an RCDATA record), so every
// read goes through memcpy; nothing assumes alignment. A read past the end throws a
// ResourceFormatError that names what was being read, where, and how much was missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "phone/kernel/resource_formats.h"

namespace phone {

class ByteReader {
public:
    ByteReader(const void *data, std::size_t size, std::string what)
        : data_(static_cast<const unsigned char *>(data)), size_(data ? size : 0), what_(std::move(what)) {}

    std::size_t offset() const { return offset_; }
    std::size_t size() const { return size_; }
    std::size_t remaining() const { return offset_ < size_ ? size_ - offset_ : 0; }
    bool at_end() const { return remaining() == 0; }
    const unsigned char *data() const { return data_; }

    // The part of the record being read, for error messages ("item 3").
    void set_context(std::string context) { context_ = std::move(context); }

    void seek(std::size_t offset) { offset_ = offset; }
    // Moves to the next multiple of n from the record's start.
    void align(std::size_t n) { offset_ = (offset_ + n - 1) / n * n; }

    std::uint8_t u8(std::string_view field) {
        std::uint8_t v;
        read(&v, 1, field);
        return v;
    }
    std::uint16_t u16(std::string_view field) {
        unsigned char b[2];
        read(b, 2, field);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::int16_t i16(std::string_view field) { return static_cast<std::int16_t>(u16(field)); }
    std::uint32_t u32(std::string_view field) {
        unsigned char b[4];
        read(b, 4, field);
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    std::int32_t i32(std::string_view field) { return static_cast<std::int32_t>(u32(field)); }

    // A NUL-terminated UTF-16 string; the NUL is consumed, not returned.
    std::u16string string(std::string_view field) {
        std::u16string s;
        const std::size_t start = offset_;
        for (;;) {
            if (remaining() < 2) {
                offset_ = start;
                fail_missing(field, start, "a terminating NUL");
            }
            const char16_t c = u16(field);
            if (c == 0) return s;
            s.push_back(c);
        }
    }

    // The platform's "string or ordinal" array: 0xFFFF then a 16-bit id, or a string.
    // With allow_none, a lone 0x0000 means "none" (a dialog's menu and class fields).
    NameOrId string_or_ordinal(std::string_view field, bool allow_none) {
        const std::size_t start = offset_;
        const std::uint16_t first = u16(field);
        if (first == 0xFFFF) return NameOrId::ordinal(u16(field));
        if (first == 0 && allow_none) return {};
        offset_ = start;
        return NameOrId::named(string(field));
    }

    // n raw bytes; returns where they start.
    const unsigned char *bytes(std::size_t n, std::string_view field) {
        if (remaining() < n) fail_short(field, n);
        const unsigned char *p = data_ + offset_;
        offset_ += n;
        return p;
    }

    [[noreturn]] void fail(std::string_view message) const {
        std::string m = what_;
        if (!context_.empty()) m += ", " + context_;
        m += ": ";
        m += message;
        throw ResourceFormatError(m);
    }

private:
    void read(void *out, std::size_t n, std::string_view field) {
        if (remaining() < n) fail_short(field, n);
        std::memcpy(out, data_ + offset_, n);
        offset_ += n;
    }
    [[noreturn]] void fail_short(std::string_view field, std::size_t n) const {
        fail_missing(field, offset_, std::to_string(n) + " bytes");
    }
    [[noreturn]] void fail_missing(std::string_view field, std::size_t at, const std::string &need) const {
        fail(std::string(field) + " at offset " + std::to_string(at) + " needs " + need + ", but the data ends at " +
             std::to_string(size_) + " (truncated)");
    }

    const unsigned char *data_;
    std::size_t size_;
    std::size_t offset_ = 0;
    std::string what_;
    std::string context_;
};

}  // namespace phone
