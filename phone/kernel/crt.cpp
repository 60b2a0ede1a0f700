// The platform's C run-time functions on UTF-16 units.
#include <windows.h>

#include <unicode/uchar.h>

#include <cstdarg>
#include <string>

std::size_t wcslen(const WCHAR *s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

int wcscmp(const WCHAR *a, const WCHAR *b) {
    while (*a && *a == *b) ++a, ++b;
    return (*a > *b) - (*a < *b);
}

int wcsncmp(const WCHAR *a, const WCHAR *b, std::size_t n) {
    for (; n; --n, ++a, ++b) {
        if (*a != *b) return (*a > *b) - (*a < *b);
        if (!*a) return 0;
    }
    return 0;
}

WCHAR *wcscpy(WCHAR *dst, const WCHAR *src) {
    WCHAR *d = dst;
    while ((*d++ = *src++)) {}
    return dst;
}

WCHAR *wcsncpy(WCHAR *dst, const WCHAR *src, std::size_t n) {
    std::size_t i = 0;
    for (; i < n && src[i]; ++i) dst[i] = src[i];
    for (; i < n; ++i) dst[i] = 0;
    return dst;
}

WCHAR *wcscat(WCHAR *dst, const WCHAR *src) {
    wcscpy(dst + wcslen(dst), src);
    return dst;
}

namespace {

// Georgian capitals (Mtavruli) are newer than the platform's case tables: its run-time neither
// makes them from nor turns them into the everyday Georgian letters.
bool is_mtavruli(UChar32 c) { return c >= 0x1C90 && c <= 0x1CBF; }

}  // namespace

// One UTF-16 unit at a time, as the platform's run-time does: surrogates stay as they are.
WCHAR towupper(WCHAR c) {
    if (c >= 0xD800 && c < 0xE000) return c;
    UChar32 u = u_toupper(static_cast<UChar32>(c));
    return u > 0xFFFF || is_mtavruli(u) ? c : static_cast<WCHAR>(u);
}

WCHAR towlower(WCHAR c) {
    if ((c >= 0xD800 && c < 0xE000) || is_mtavruli(c)) return c;
    UChar32 u = u_tolower(static_cast<UChar32>(c));
    return u > 0xFFFF ? c : static_cast<WCHAR>(u);
}

namespace {

void append_number(std::u16string &out, unsigned long long value, bool negative, unsigned base, bool upper, bool left,
                   bool zero, int width, int precision) {
    std::u16string digits;
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(set[value % base]));
        value /= base;
    } while (value);
    if (precision >= 0 && static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), u'0');
    std::u16string sign = negative ? u"-" : u"";
    int pad = width - static_cast<int>(digits.size() + sign.size());
    if (pad <= 0) {
        out += sign + digits;
    } else if (left) {
        out += sign + digits + std::u16string(static_cast<std::size_t>(pad), u' ');
    } else if (zero && precision < 0) {
        out += sign + std::u16string(static_cast<std::size_t>(pad), u'0') + digits;
    } else {
        out += std::u16string(static_cast<std::size_t>(pad), u' ') + sign + digits;
    }
}

void append_padded(std::u16string &out, std::u16string text, bool left, int width) {
    int pad = width - static_cast<int>(text.size());
    if (pad > 0 && !left) out.append(static_cast<std::size_t>(pad), u' ');
    out += text;
    if (pad > 0 && left) out.append(static_cast<std::size_t>(pad), u' ');
}

}  // namespace

// wsprintfW: %s %c %d %i %u %x %X %%, the flags '-' and '0', width, precision and the
// size prefixes l and h (long is 32 bits on the platform). The output is cut at 1024
// units, the platform's limit, and always terminated.
int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
    va_list args;
    va_start(args, lpFmt);
    std::u16string out;
    for (const WCHAR *f = lpFmt; *f; ++f) {
        if (*f != u'%') {
            out += *f;
            continue;
        }
        ++f;
        if (*f == u'%') {
            out += u'%';
            continue;
        }
        bool left = false, zero = false;
        for (;; ++f) {
            if (*f == u'-')
                left = true;
            else if (*f == u'0')
                zero = true;
            else if (*f == u'#' || *f == u'+' || *f == u' ')
                continue;
            else
                break;
        }
        int width = 0;
        while (*f >= u'0' && *f <= u'9') width = width * 10 + (*f++ - u'0');
        int precision = -1;
        if (*f == u'.') {
            ++f;
            precision = 0;
            while (*f >= u'0' && *f <= u'9') precision = precision * 10 + (*f++ - u'0');
        }
        bool narrow = false;
        if (*f == u'l' || *f == u'h') narrow = *f++ == u'h';
        if (*f == u'I' && f[1] == u'6' && f[2] == u'4') f += 3;
        switch (*f) {
            case u's': {
                std::u16string text;
                if (narrow) {
                    const char *s = va_arg(args, const char *);
                    for (; s && *s; ++s) text += static_cast<char16_t>(static_cast<unsigned char>(*s));
                } else {
                    const WCHAR *s = va_arg(args, const WCHAR *);
                    text = s ? std::u16string(s) : std::u16string(u"(null)");
                }
                if (precision >= 0 && static_cast<int>(text.size()) > precision)
                    text.resize(static_cast<std::size_t>(precision));
                append_padded(out, std::move(text), left, width);
                break;
            }
            case u'c':
                append_padded(out, std::u16string(1, static_cast<char16_t>(va_arg(args, int))), left, width);
                break;
            case u'd':
            case u'i': {
                long long v = va_arg(args, int);
                append_number(out, static_cast<unsigned long long>(v < 0 ? -v : v), v < 0, 10, false, left, zero, width,
                              precision);
                break;
            }
            case u'u':
                append_number(out, va_arg(args, unsigned), false, 10, false, left, zero, width, precision);
                break;
            case u'x':
            case u'X':
                append_number(out, va_arg(args, unsigned), false, 16, *f == u'X', left, zero, width, precision);
                break;
            case 0:
                --f;
                break;
            default:
                out += *f;  // an unknown conversion stands for itself
                break;
        }
    }
    va_end(args);
    if (out.size() > 1023) out.resize(1023);
    std::copy(out.begin(), out.end(), lpOut);
    lpOut[out.size()] = 0;
    return static_cast<int>(out.size());
}
