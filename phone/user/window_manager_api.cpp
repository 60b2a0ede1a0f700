// The window manager's calls for the phone's own window procedures and the platform's
// work area: the phone is the calling thread's.
#include <windows.h>

#include "phone/kernel/kernel.h"
#include "phone/user/window_manager.h"

std::shared_ptr<void> phone::window_class_state(HWND h, const std::type_info &type) {
    return phone::WindowManager::of_calling_thread().class_state(h, type);
}

BOOL WINAPI SystemParametersInfoW(UINT uiAction, UINT, PVOID pvParam, UINT) {
    if (uiAction != SPI_GETWORKAREA || !pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT *>(pvParam) = phone::WindowManager::of_calling_thread().work_area();
    return TRUE;
}
