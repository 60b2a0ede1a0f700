#include "phone/gdi/text_layout.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace phone::gdi {

namespace {

// The paragraphs of a text: CR LF, a lone CR and a lone LF each end one. A break at the
// very end starts no further line.
std::vector<std::u16string_view> paragraphs(std::u16string_view text) {
    std::vector<std::u16string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        out.push_back(text.substr(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

TextLine slice(const TextLine &line, std::size_t from, std::size_t to) {
    TextLine out{line.text.substr(from, to - from), {}};
    for (std::size_t u : line.underlined)
        if (u >= from && u < to) out.underlined.push_back(u - from);
    return out;
}

// Chinese and Japanese write no blanks between words: a line may also break before or after
// an ideograph or kana, except before closing punctuation, small kana and the length mark
// (。、」ッー) and after opening brackets, as the platform's East Asian word break does.
bool ideographic_break(char16_t before, char16_t after) {
    const auto lb = [](char16_t c) { return u_getIntPropertyValue(c, UCHAR_LINE_BREAK); };
    const int a = lb(before), b = lb(after);
    if (b == U_LB_CLOSE_PUNCTUATION || b == U_LB_CLOSE_PARENTHESIS || b == U_LB_EXCLAMATION ||
        b == U_LB_INFIX_NUMERIC || b == U_LB_NONSTARTER || b == U_LB_CONDITIONAL_JAPANESE_STARTER)
        return false;
    if (a == U_LB_OPEN_PUNCTUATION) return false;
    return a == U_LB_IDEOGRAPHIC || a == U_LB_CONDITIONAL_JAPANESE_STARTER || a == U_LB_NONSTARTER ||
           b == U_LB_IDEOGRAPHIC;
}

// Letters, digits and punctuation of the Latin script (Basic Latin and Latin-1 to Latin
// Extended-B, without controls and the soft hyphen): a line of them is one script in the
// phone's language, each character in the first face that has it, so that a word more
// never makes a line narrower: every start of a line that fits fits too.
bool latin(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char16_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0x24F && c != 0xAD); });
}

// Greedy word wrap: as many words as fit, but always at least one, since DrawTextW never
// splits a word; the blanks at a break are dropped. Where a word more never narrows a line,
// the rest of the paragraph that fits whole is its last line, measured once rather than at
// every word.
void wrap(const TextLine &line, int max_width, const MeasureFn &measure, std::vector<TextLine> &out) {
    const std::u16string &t = line.text;
    const std::size_t n = t.size();
    const bool widens = latin(t);
    std::size_t pos = 0;
    do {
        std::size_t end = std::u16string::npos;
        if (widens) {
            std::size_t last = n;
            while (last > pos && t[last - 1] == u' ') --last;
            const std::size_t first = t.find_first_not_of(u' ', pos);
            const bool words = first < last && t.find(u' ', first) < last;
            if (words && measure(std::u16string_view(t).substr(pos, last - pos)) <= max_width) end = last;
        }
        std::size_t i = end == std::u16string::npos ? pos : n;
        while (i < n) {
            std::size_t j = i;
            while (j < n && t[j] == u' ') ++j;
            if (j == n && end != std::u16string::npos) break;  // trailing blanks end no line
            const std::size_t word = j;
            while (j < n && t[j] != u' ' && (j == word || !ideographic_break(t[j - 1], t[j]))) ++j;
            if (end != std::u16string::npos && measure(std::u16string_view(t).substr(pos, j - pos)) > max_width) break;
            end = j;
            i = j;
        }
        if (end == std::u16string::npos) end = n;  // an empty paragraph is one empty line
        out.push_back(slice(line, pos, end));
        pos = end;
        while (pos < n && t[pos] == u' ') ++pos;
    } while (pos < n);
}

}  // namespace

TextLine strip_prefixes(std::u16string_view text) {
    TextLine out;
    out.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c != u'&') {
            out.text.push_back(c);
            continue;
        }
        if (i + 1 >= text.size()) break;  // a lone '&' at the end shows nothing
        if (text[i + 1] == u'&') {
            out.text.push_back(u'&');
            ++i;
        } else {
            out.underlined.push_back(out.text.size());
        }
    }
    return out;
}

std::vector<TextLine> break_text(std::u16string_view text, UINT format, int max_width, const MeasureFn &measure) {
    std::vector<TextLine> out;
    auto prepare = [&](std::u16string_view para) {
        return (format & DT_NOPREFIX) ? TextLine{std::u16string(para), {}} : strip_prefixes(para);
    };
    if (format & DT_SINGLELINE) {
        // Line breaks do not break a single line; they are not drawn either.
        std::u16string joined;
        for (char16_t c : text)
            if (c != u'\r' && c != u'\n') joined.push_back(c);
        if (!text.empty()) out.push_back(prepare(joined));
        return out;
    }
    for (std::u16string_view para : paragraphs(text)) {
        TextLine line = prepare(para);
        if (format & DT_WORDBREAK)
            wrap(line, max_width, measure, out);
        else
            out.push_back(std::move(line));
    }
    return out;
}

}  // namespace phone::gdi
