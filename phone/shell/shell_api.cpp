// The shell library's functions (AYGSHELL): full-screen dialogs, menu bars, and the Back
// key handed on to the focused control.
#include <windows.h>
#include <aygshell.h>

#include "phone/shell/faults.h"
#include "phone/kernel/kernel.h"
#include "phone/shell/menu_bar.h"
#include "phone/shell/shell.h"
#include "phone/user/window_manager.h"

using phone::kernel;

namespace {

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

constexpr DWORD kInitFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN |
                             SHIDIF_FULLSCREENNOMENUBAR | SHIDIF_EMPTYMENU | SHIDIF_WANTSCROLLBAR;
constexpr DWORD kMenuBarFlags = SHCMBF_EMPTYBAR | SHCMBF_HIDDEN | SHCMBF_HIDESIPBUTTON | SHCMBF_COLORBK | SHCMBF_HMENU;

}  // namespace

BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi) {
    if (!pshidi) return fail(ERROR_INVALID_PARAMETER);
    if (kernel().faulted(phone::faults::kShInitDialog)) return fail(ERROR_NOT_ENOUGH_MEMORY);
    phone::WindowManager &wm = phone::WindowManager::of_calling_thread();
    // A top-level window only: a child has a parent to lie in.
    if (!IsWindow(pshidi->hDlg) || (GetWindowLongW(pshidi->hDlg, GWL_STYLE) & WS_CHILD))
        return fail(ERROR_INVALID_WINDOW_HANDLE);
    if (!(pshidi->dwMask & SHIDIM_FLAGS)) return TRUE;
    const DWORD flags = pshidi->dwFlags;
    if (flags & ~kInitFlags) return fail(ERROR_INVALID_PARAMETER);
    // The phone has no input panel and no Done button: the sizes are what is left.
    if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        RECT area = wm.work_area();
        if (flags & SHIDIF_FULLSCREENNOMENUBAR) area.bottom = kernel().config().screen_height;
        MoveWindow(pshidi->hDlg, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
    if (flags & SHIDIF_EMPTYMENU) {
        SHMENUBARINFO mbi{};
        mbi.cbSize = sizeof(SHMENUBARINFO);
        mbi.hwndParent = pshidi->hDlg;
        mbi.dwFlags = SHCMBF_EMPTYBAR;
        if (!SHCreateMenuBar(&mbi)) return FALSE;
    }
    return TRUE;
}

BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO *pmbi) {
    // The record's size must be this platform's: a caller built for another has
    // another layout.
    if (!pmbi || pmbi->cbSize != sizeof(SHMENUBARINFO)) return fail(ERROR_INVALID_PARAMETER);
    pmbi->hwndMB = nullptr;
    if (kernel().faulted(phone::faults::kShCreateMenuBar)) return fail(ERROR_NOT_ENOUGH_MEMORY);
    if (!IsWindow(pmbi->hwndParent)) return fail(ERROR_INVALID_WINDOW_HANDLE);
    if (pmbi->dwFlags & ~kMenuBarFlags) return fail(ERROR_INVALID_PARAMETER);
    // Button images come from a bitmap strip only when there are images to take.
    if (pmbi->cBmpImages < 0) return fail(ERROR_INVALID_PARAMETER);
    if (pmbi->cBmpImages > 0 &&
        !FindResourceW(pmbi->hInstRes, MAKEINTRESOURCEW(static_cast<UINT>(pmbi->nBmpId)), RT_BITMAP))
        return fail(ERROR_RESOURCE_NAME_NOT_FOUND);

    std::vector<phone::SoftKey> keys;
    if (!(pmbi->dwFlags & SHCMBF_EMPTYBAR)) {
        try {
            keys = (pmbi->dwFlags & SHCMBF_HMENU) ? phone::soft_keys_from_menu(pmbi->hInstRes, pmbi->nToolBarId)
                                                  : phone::soft_keys_from_record(pmbi->hInstRes, pmbi->nToolBarId);
        } catch (const phone::ResourceFormatError &e) {
            kernel().log("menubar-error", {{"id", pmbi->nToolBarId}, {"reason", e.what()}});
            return fail(ERROR_RESOURCE_DATA_NOT_FOUND);
        }
    }
    HWND bar = phone::create_menu_bar(pmbi->hwndParent, pmbi->hInstRes, std::move(keys));
    if (!bar) return FALSE;
    pmbi->hwndMB = bar;
    return TRUE;
}

// The phone's message box is the shell's.
int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    return phone::Shell::of_calling_thread().message_box(hWnd, lpText, lpCaption, uType);
}

void WINAPI SHSendBackToFocusWindow(UINT uMsg, WPARAM, LPARAM lp) {
    if (uMsg != WM_HOTKEY) return;
    HWND focus = GetFocus();
    if (!focus) return;
    // The control gets Back as the keyboard would give it: the press as a backspace
    // character, which an edit takes as deleting the character before the caret.
    if (LOWORD(lp) & MOD_KEYUP) {
        SendMessageW(focus, WM_KEYUP, VK_BACK, static_cast<LPARAM>(0xC0000001u));
    } else {
        SendMessageW(focus, WM_KEYDOWN, VK_BACK, 1);
        SendMessageW(focus, WM_CHAR, VK_BACK, 1);
    }
}
