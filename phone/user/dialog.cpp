// The dialog manager. (Templates are refused until the dialog manager proper arrives.)
#include <windows.h>

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW hDialogTemplate, HWND, DLGPROC, LPARAM) {
    (void)hDialogTemplate;
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
}

BOOL WINAPI EndDialog(HWND, INT_PTR) { return FALSE; }
