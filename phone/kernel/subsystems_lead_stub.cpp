// TEMPORARY: minimal registry, locale and notifications until theirs land.
#include <windows.h>

#include "phone/kernel/kernel.h"
#include "phone/kernel/locale.h"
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
}  // namespace phone
