// The user-notification functions of <notify.h>, over phone::Notifications.
#include <notify.h>

#include "phone/kernel/kernel.h"
#include "phone/kernel/notifications.h"
#include "phone/kernel/utf.h"

namespace {

std::uint32_t handle_value(HANDLE h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    // Handles of the store fit in 32 bits; anything wider is none of its.
    return v > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(v);
}

std::u16string text_of(const WCHAR *s) { return phone::from_wide(s); }

bool checks_out(const CE_NOTIFICATION_TRIGGER &t, const CE_USER_NOTIFICATION *user) {
    if (t.dwSize != sizeof(CE_NOTIFICATION_TRIGGER))
        return false;
    switch (t.dwType) {
    case CNT_EVENT:
        return t.lpszApplication != nullptr;
    case CNT_TIME:
        // Runs the application at the time; a user notification may come with it.
        return t.lpszApplication != nullptr && phone::valid_time(t.stStartTime);
    case CNT_CLASSICTIME:
        return user != nullptr && phone::valid_time(t.stStartTime);
    case CNT_PERIOD:
        return user != nullptr && phone::valid_time(t.stStartTime) && phone::valid_time(t.stEndTime);
    default:
        return false;
    }
}

}  // namespace

HANDLE WINAPI CeSetUserNotificationEx(HANDLE hNotification, CE_NOTIFICATION_TRIGGER *pcnt,
                                      CE_USER_NOTIFICATION *pceun) {
    if (!pcnt || !checks_out(*pcnt, pceun)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    phone::Notification n;
    n.type = pcnt->dwType;
    n.event = pcnt->dwEvent;
    n.start = pcnt->stStartTime;
    n.end = pcnt->stEndTime;
    n.application = text_of(pcnt->lpszApplication);
    n.arguments = text_of(pcnt->lpszArguments);
    if (pceun) {
        n.user = true;
        n.action_flags = pceun->ActionFlags;
        n.title = text_of(pceun->pwszDialogTitle);
        n.text = text_of(pceun->pwszDialogText);
        n.sound = text_of(pceun->pwszSound);
        n.max_sound = pceun->nMaxSound;
    }
    std::uint32_t wanted = 0;
    if (hNotification) {
        // Changing a notification the store does not hold is refused, as on the device.
        wanted = handle_value(hNotification);
        if (wanted == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    std::uint32_t handle = phone::kernel().notifications().set(wanted, std::move(n));
    if (handle == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle));
}

BOOL WINAPI CeClearUserNotification(HANDLE hNotification) {
    std::uint32_t handle = handle_value(hNotification);
    if (!phone::kernel().notifications().clear(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
