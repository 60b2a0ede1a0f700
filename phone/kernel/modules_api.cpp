// The platform's module and resource functions, on the phone's module table.
#include <windows.h>

#include "phone/kernel/kernel.h"
#include "phone/kernel/modules.h"

using phone::kernel;

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) { return kernel().modules().load_library(lpLibFileName); }

BOOL WINAPI FreeLibrary(HMODULE hLibModule) { return kernel().modules().free_library(hLibModule) ? TRUE : FALSE; }

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) { return kernel().modules().module_handle(lpModuleName); }

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    return kernel().modules().find_resource(hModule, lpName, lpType);
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    return kernel().modules().load_resource(hModule, hResInfo);
}

// A loaded resource is already its data; locking only hands it back.
LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    return kernel().modules().sizeof_resource(hModule, hResInfo);
}

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    return kernel().modules().load_string(hInstance, uID, lpBuffer, cchBufferMax);
}
