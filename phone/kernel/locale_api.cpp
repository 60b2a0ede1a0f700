// GetLocaleInfoW, GetTimeFormatW and GetDateFormatW, answered by the phone's locale.
#include <windows.h>

#include <string>

#include "phone/kernel/calendar.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/time_picture.h"
#include "phone/kernel/utf.h"

int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
    auto answer = phone::kernel().locale().lookup(Locale, LCType);
    if (!answer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD error = ERROR_SUCCESS;
    int result = phone::copy_locale_answer(*answer, lpLCData, cchData, error);
    if (error != ERROR_SUCCESS) SetLastError(error);
    return result;
}

namespace {

int hand_out(const std::u16string &answer, LPWSTR buffer, int capacity) {
    DWORD error = ERROR_SUCCESS;
    int result = phone::copy_locale_answer(answer, buffer, capacity, error);
    if (error != ERROR_SUCCESS) SetLastError(error);
    return result;
}

}  // namespace

int WINAPI GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME *lpTime, LPCWSTR lpFormat, LPWSTR lpTimeStr,
                          int cchTime) {
    phone::Locale &locale = phone::kernel().locale();
    auto picture = locale.lookup(Locale, LOCALE_STIMEFORMAT);
    SYSTEMTIME now{};
    if (!lpTime) GetLocalTime(&now);
    const SYSTEMTIME &t = lpTime ? *lpTime : now;
    if (!picture || !phone::valid_time_of_day(t) || cchTime < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    phone::PictureWords words;
    words.am = locale.lookup(Locale, LOCALE_S1159).value_or(u"AM");
    words.pm = locale.lookup(Locale, LOCALE_S2359).value_or(u"PM");
    phone::TimePicture tokens = phone::parse_picture(lpFormat ? phone::from_wide(lpFormat) : *picture);
    if (dwFlags & TIME_NOSECONDS) tokens = phone::without_seconds(tokens);
    return hand_out(phone::render_picture(tokens, t, words), lpTimeStr, cchTime);
}

int WINAPI GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME *lpDate, LPCWSTR lpFormat, LPWSTR lpDateStr,
                          int cchDate) {
    phone::Locale &locale = phone::kernel().locale();
    SYSTEMTIME now{};
    if (!lpDate) GetLocalTime(&now);
    const SYSTEMTIME &d = lpDate ? *lpDate : now;
    // Only the locale's own forms: the phone reads no date pictures.
    if (!locale.lookup(Locale, LOCALE_STIMEFORMAT) || !phone::date_of(d).ok() || lpFormat || cchDate < 0 ||
        (dwFlags & (DATE_LONGDATE | DATE_SHORTDATE)) == (DATE_LONGDATE | DATE_SHORTDATE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string text = locale.date(d.wYear, d.wMonth, d.wDay, (dwFlags & DATE_LONGDATE) != 0);
    if (text.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return hand_out(text, lpDateStr, cchDate);
}
