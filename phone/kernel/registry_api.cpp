// The registry functions of <windows.h>: argument checks and the platform's results,
// over phone::Registry.
#include <windows.h>

#include <cstring>

#include "phone/kernel/kernel.h"
#include "phone/kernel/registry.h"

namespace {

std::u16string_view name_of(LPCWSTR s) { return s ? std::u16string_view(s) : std::u16string_view(); }

phone::Registry &registry() { return phone::kernel().registry(); }

}  // namespace

LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    // A null or empty subkey opens a new handle to hKey itself.
    return registry().open(hKey, name_of(lpSubKey), *phkResult);
}

LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                            REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition) {
    if (!phkResult || !lpSubKey || Reserved != 0) return ERROR_INVALID_PARAMETER;
    bool created = false;
    LONG result = registry().create(hKey, lpSubKey, *phkResult, created);
    if (result == ERROR_SUCCESS && lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return result;
}

LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                             LPDWORD lpcbData) {
    if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    LONG error = ERROR_SUCCESS;
    const phone::RegValue *value = registry().find_value(hKey, name_of(lpValueName), error);
    if (!value) return error;
    if (lpType) *lpType = value->type;
    if (!lpcbData) return ERROR_SUCCESS;
    auto needed = static_cast<DWORD>(value->data.size());
    if (lpData) {
        // Too small a buffer gets nothing, and the size it would need.
        if (*lpcbData < needed) {
            *lpcbData = needed;
            return ERROR_MORE_DATA;
        }
        if (needed) std::memcpy(lpData, value->data.data(), needed);
    }
    // Without a buffer the size alone is reported.
    *lpcbData = needed;
    return ERROR_SUCCESS;
}

LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE *lpData,
                           DWORD cbData) {
    if (Reserved != 0 || (!lpData && cbData != 0)) return ERROR_INVALID_PARAMETER;
    std::vector<std::uint8_t> data(lpData, lpData + (lpData ? cbData : 0));
    return registry().set_value(hKey, name_of(lpValueName), dwType, std::move(data));
}

LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return registry().delete_value(hKey, name_of(lpValueName));
}

LONG WINAPI RegCloseKey(HKEY hKey) { return registry().close(hKey); }

LONG WINAPI RegFlushKey(HKEY hKey) { return registry().flush(hKey); }
