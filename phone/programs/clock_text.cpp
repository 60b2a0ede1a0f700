#include "phone/programs/clock_text.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "phone/kernel/calendar.h"

namespace phone {

namespace {

constexpr int kMargin = 4;
constexpr char16_t kEllipsis = u'\u2026';

std::u16string formatted(int (*format)(LCID, DWORD, const SYSTEMTIME *, LPCWSTR, LPWSTR, int), DWORD flags,
                         const SYSTEMTIME &t) {
    WCHAR buffer[128] = {};
    if (!format(LOCALE_USER_DEFAULT, flags, &t, nullptr, buffer, 128)) return {};
    return buffer;
}

// Blanks, which end words, and the separators that go with a weekday left out of a date
// (the ", " of "Friday, December 18").
bool is_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00A0'; }
bool is_separator(char16_t c) {
    return is_blank(c) || c == u',' || c == u'\u060C' || c == u'\uFF0C' || c == u'\u3001' || c == u'\u202F';
}

std::u16string trimmed(std::u16string_view s, bool (*trim)(char16_t)) {
    std::size_t from = 0, to = s.size();
    while (from < to && trim(s[from])) ++from;
    while (to > from && trim(s[to - 1])) --to;
    return std::u16string(s.substr(from, to - from));
}

// The places a text can be cut: not inside a surrogate pair.
std::vector<std::size_t> cut_points(std::u16string_view s) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == 0 || i == s.size() || !(s[i] >= 0xDC00 && s[i] <= 0xDFFF)) out.push_back(i);
    return out;
}

// A label's box and font, to measure a text as the label draws it.
class LabelBox {
public:
    explicit LabelBox(HWND label) : dc_(CreateCompatibleDC(nullptr)) {
        RECT rc{};
        measurable_ = dc_ && GetClientRect(label, &rc);
        width_ = rc.right - rc.left;
        height_ = rc.bottom - rc.top;
        auto style = static_cast<DWORD>(GetWindowLongW(label, GWL_STYLE));
        if (style & SS_NOPREFIX) format_ |= DT_NOPREFIX;
        if ((style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE)) format_ |= DT_SINGLELINE;
        auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
        if (dc_ && font) old_font_ = SelectObject(dc_, font);
    }
    ~LabelBox() {
        if (!dc_) return;
        if (old_font_) SelectObject(dc_, old_font_);
        DeleteDC(dc_);
    }
    LabelBox(const LabelBox &) = delete;
    LabelBox &operator=(const LabelBox &) = delete;

    // A label that can be measured; a text for any other is left as it is.
    explicit operator bool() const { return measurable_; }

    // Every line within the box's width, and every line whole within its height.
    bool fits(std::u16string_view text) const {
        RECT rc{0, 0, width_, 0};
        int height = DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &rc, format_ | DT_CALCRECT);
        return rc.right <= width_ && height <= height_;
    }
    // On one line within the box's width.
    bool fits_one_line(std::u16string_view text) const {
        return width_of(text, (format_ & ~DT_WORDBREAK) | DT_SINGLELINE) <= width_;
    }
    // Within the box's width wherever the label breaks it: false for a text with a word
    // that no break makes narrow enough.
    bool fits_width(std::u16string_view text) const { return width_of(text, format_) <= width_; }

private:
    int width_of(std::u16string_view text, UINT format) const {
        RECT rc{0, 0, width_, 0};
        DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &rc, format | DT_CALCRECT);
        return rc.right;
    }

    HDC dc_;
    bool measurable_ = false;
    HGDIOBJ old_font_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    UINT format_ = DT_WORDBREAK | DT_EXPANDTABS;
};

// The longest start of `text`, ended with an ellipsis, that `fits`: the cut falls between
// characters, and the blanks (or an ellipsis) before it go.
template <class Fits>
std::u16string cut_with_ellipsis(std::u16string_view text, Fits fits) {
    auto candidate = [&](std::size_t at) {
        std::u16string out(text.substr(0, at));
        while (!out.empty() && (is_blank(out.back()) || out.back() == kEllipsis)) out.pop_back();
        return out + kEllipsis;
    };
    const std::vector<std::size_t> cuts = cut_points(text);
    // The longer the start, the less it fits: the last cut that fits, by halves.
    std::size_t lo = 0, hi = cuts.size() - 1;
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        if (fits(candidate(cuts[mid])))
            lo = mid;
        else
            hi = mid - 1;
    }
    return candidate(cuts[lo]);
}

// The text with each word that is wider than the box however it breaks shortened to fit.
std::u16string shorten_long_words(const LabelBox &box, std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && is_blank(text[end]) == is_blank(text[i])) ++end;
        std::u16string_view piece = text.substr(i, end - i);
        if (!is_blank(text[i]) && !box.fits_width(piece))
            out += cut_with_ellipsis(piece, [&](std::u16string_view s) { return box.fits_one_line(s); });
        else
            out += piece;
        i = end;
    }
    return out;
}

// The long date with its weekday in another form: abbreviated ("Sat, December 19, 2026") or
// left out ("December 19, 2026", "19. Dezember 2026", "2026年12月19日") with the separators beside
// it. Empty when the long date does not name the day as the locale's day names do.
std::u16string with_weekday_as(const std::u16string &date, const SYSTEMTIME &t, const std::u16string &instead) {
    const std::u16string weekday = day_name(t);
    std::size_t at = weekday.empty() ? std::u16string::npos : date.find(weekday);
    if (at == std::u16string::npos) return {};
    if (!instead.empty()) return date.substr(0, at) + instead + date.substr(at + weekday.size());
    std::u16string before = trimmed(std::u16string_view(date).substr(0, at), is_separator);
    std::u16string after = trimmed(std::u16string_view(date).substr(at + weekday.size()), is_separator);
    if (before.empty() || after.empty()) return before + after;
    return before + u' ' + after;
}

std::u16string abbreviated_day_name(const SYSTEMTIME &t) {
    // LOCALE_SABBREVDAYNAME1 is Monday.
    WCHAR buffer[64] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + (t.wDayOfWeek + 6) % 7, buffer, 64);
    return buffer;
}

}  // namespace

std::u16string short_time(const SYSTEMTIME &t) {
    // As the title bar's clock: a designator the locale leaves empty leaves no blank.
    return trimmed(formatted(GetTimeFormatW, TIME_NOSECONDS, t), [](char16_t c) { return c == u' '; });
}

std::u16string long_date(const SYSTEMTIME &t) { return formatted(GetDateFormatW, DATE_LONGDATE, t); }

std::u16string short_date(const SYSTEMTIME &t) { return formatted(GetDateFormatW, DATE_SHORTDATE, t); }

std::u16string day_name(const SYSTEMTIME &t) {
    // LOCALE_SDAYNAME1 is Monday.
    WCHAR buffer[64] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + (t.wDayOfWeek + 6) % 7, buffer, 64);
    return buffer;
}

std::u16string load_text(HINSTANCE instance, UINT id) {
    WCHAR buffer[128] = {};
    if (LoadStringW(instance, id, buffer, 128) <= 0) return {};
    return buffer;
}

SYSTEMTIME add_minutes(const SYSTEMTIME &t, int minutes) {
    SYSTEMTIME out{};
    civil_from_epoch_ms(epoch_ms_of(t) + minutes * 60'000ll, out);
    return out;
}

int days_between(const SYSTEMTIME &from, const SYSTEMTIME &to) {
    using std::chrono::sys_days;
    return static_cast<int>((sys_days{date_of(to)} - sys_days{date_of(from)}).count());
}

HFONT make_font(int pixels, bool bold) {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return CreateFontIndirectW(&lf);
}

int line_height(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

HWND add_label(HWND parent, HINSTANCE instance, int id, DWORD align, int y, int height, HFONT font) {
    RECT client{};
    GetClientRect(parent, &client);
    HWND label = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | align, kMargin, y,
                                 client.right - 2 * kMargin, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), instance, nullptr);
    if (label && font) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return label;
}

std::u16string fit_text(HWND label, std::u16string_view text) {
    LabelBox box(label);
    if (!box || box.fits(text)) return std::u16string(text);
    std::u16string shortened = shorten_long_words(box, text);
    if (box.fits(shortened)) return shortened;
    return cut_with_ellipsis(shortened, [&](std::u16string_view s) { return box.fits(s); });
}

std::u16string fit_date(HWND label, const SYSTEMTIME &t) {
    LabelBox box(label);
    const std::u16string full = long_date(t);
    if (!box || box.fits_one_line(full)) return full;
    for (const std::u16string &weekday : {abbreviated_day_name(t), std::u16string()}) {
        std::u16string shorter = with_weekday_as(full, t, weekday);
        if (!shorter.empty() && box.fits_one_line(shorter)) return shorter;
    }
    return fit_text(label, short_date(t));
}

}  // namespace phone
