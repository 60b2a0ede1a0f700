// TEMPORARY: minimal registry, locale, notifications and modules until theirs land.
#include <windows.h>

#include "phone/kernel/kernel.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/modules.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/registry.h"

namespace phone {
Registry::Registry(Kernel &) {}
Registry::~Registry() = default;
std::size_t Registry::open_keys(DWORD) const { return 0; }
Locale::Locale(Kernel &) {}
Locale::~Locale() = default;
Notifications::Notifications(Kernel &) {}
Notifications::~Notifications() = default;
Modules::Modules(Kernel &) {}
Modules::~Modules() = default;
HINSTANCE Modules::load_program_module(const ProgramInfo &) { return reinterpret_cast<HINSTANCE>(0x400000); }
}  // namespace phone

HMODULE WINAPI LoadLibraryW(LPCWSTR) { return reinterpret_cast<HMODULE>(0x500000); }
BOOL WINAPI FreeLibrary(HMODULE) { return TRUE; }
HRSRC WINAPI FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    phone::kernel().log("find-resource", {{"type", reinterpret_cast<std::uintptr_t>(type)},
                                          {"name", reinterpret_cast<std::uintptr_t>(name)},
                                          {"found", false}});
    return nullptr;
}
HGLOBAL WINAPI LoadResource(HMODULE, HRSRC) { return nullptr; }
int WINAPI LoadStringW(HINSTANCE, UINT, LPWSTR b, int n) {
    if (b && n > 0) b[0] = 0;
    return 0;
}
