// GetLocaleInfoW, answered by the phone's locale.
#include <windows.h>

#include "phone/kernel/kernel.h"
#include "phone/kernel/locale.h"

int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
    auto answer = phone::kernel().locale().lookup(Locale, LCType);
    if (!answer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD error = ERROR_SUCCESS;
    int result = phone::copy_locale_answer(*answer, lpLCData, cchData, error);
    if (error != ERROR_SUCCESS)
        SetLastError(error);
    return result;
}
