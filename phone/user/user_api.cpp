// The window manager's platform functions.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "phone/gdi/gdi.h"
#include "phone/user/faults.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/utf.h"
#include "phone/user/window_manager.h"

using phone::kernel;

namespace {
phone::WindowManager &wm() { return phone::WindowManager::of_calling_thread(); }
// Gives null for a handle the manager doesn't know; the functions below use that as their check of
// the handle.
phone::Window *win(HWND h) { return wm().get(h); }
}  // namespace

// ---------------------------------------------------------------- classes and windows

ATOM WINAPI RegisterClassW(const WNDCLASSW *lpWndClass) {
    if (!lpWndClass) return 0;
    // A fault switched on for this call makes it fail as if memory had run out, before anything is
    // registered.
    if (kernel().faulted(phone::faults::kRegisterClass)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // The class is registered under the calling process, and UnregisterClassW passes the same
    // process id to find it again; the instance handle plays no part there.
    return wm().register_class(*lpWndClass, kernel().current_pid());
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
    return wm().unregister_class(phone::class_name_of(lpClassName), kernel().current_pid());
}

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
    return wm().create(dwExStyle, phone::class_name_of(lpClassName), lpWindowName, dwStyle, X, Y, nWidth, nHeight,
                       hWndParent, hMenu, hInstance, lpParam);
}

BOOL WINAPI DestroyWindow(HWND hWnd) { return wm().destroy(hWnd); }

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) { return wm().show(hWnd, nCmdShow); }

BOOL WINAPI UpdateWindow(HWND hWnd) {
    phone::Window *w = win(hWnd);
    if (!w) return FALSE;
    // Paints the window now, without going through the queue; a window whose redrawing
    // is off (WM_SETREDRAW), or that is wholly covered, is not painted.
    if (w->needs_paint && w->redraw && wm().is_visible(hWnd) && w->thread == kernel().current_thread() &&
        !wm().covered(hWnd))
        SendMessageW(hWnd, WM_PAINT, 0, 0);
    // TRUE says that the handle was good, not that anything was painted: a window of another
    // thread, for instance, keeps its pending paint.
    return TRUE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    phone::Window *w = win(hWnd);
    if (!w) return FALSE;
    // Read before the style changes, because the result reports the former state and not success:
    // enabling a disabled window returns TRUE, enabling an enabled one FALSE.
    BOOL was_disabled = (w->style & WS_DISABLED) != 0;
    DWORD before = w->style;
    if (bEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // Repeating the current state sends no WM_ENABLE and causes no repaint.
    if (before != w->style) {
        SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
        wm().invalidate(hWnd, true);
    }
    return was_disabled;
}

BOOL WINAPI IsWindow(HWND hWnd) { return win(hWnd) != nullptr; }
BOOL WINAPI IsWindowVisible(HWND hWnd) { return wm().is_visible(hWnd); }
BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    phone::Window *w = win(hWnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    // Climbs from the window through its parents, so a grandchild counts too. A window is not its
    // own child, and the owner of a top-level window is not followed.
    for (phone::Window *w = win(hWnd); w && w->parent; w = win(w->parent))
        if (w->parent == hWndParent) return TRUE;
    return FALSE;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
    phone::Window *w = win(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (nIndex) {
        case GWL_STYLE:
            // The step through LONG keeps the sign: a style with the top bit set, such as
            // WS_POPUP, comes back negative on a 64-bit host, as a LONG widened by the caller
            // would.
            return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(static_cast<LONG>(w->exstyle));
        case GWL_ID:
            return w->id;
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWL_HWNDPARENT:
            // A child answers with its parent, a top-level window with its owner, or null when it
            // has neither.
            return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        default: {
            // An index that was never set reads as 0, without an error.
            auto it = w->longs.find(nIndex);
            return it == w->longs.end() ? 0 : it->second;
        }
    }
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR v) {
    phone::Window *w = win(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Taken before the switch overwrites it. A program that replaces the window procedure needs
    // this old value to pass messages on through CallWindowProcW.
    LONG_PTR old = GetWindowLongPtrW(hWnd, nIndex);
    switch (nIndex) {
        case GWL_STYLE: {
            bool was_visible = w->style & WS_VISIBLE;
            w->style = static_cast<DWORD>(v);
            // A child that appears or vanishes changes what its parent shows, so the parent is
            // repainted; a top-level window is invalidated itself. Other style bits cause no
            // repaint here.
            if (was_visible != static_cast<bool>(w->style & WS_VISIBLE))
                wm().invalidate(w->parent ? w->parent : hWnd, true);
            break;
        }
        case GWL_EXSTYLE:
            w->exstyle = static_cast<DWORD>(v);
            break;
        case GWL_ID:
            w->id = static_cast<int>(v);
            break;
        case GWL_WNDPROC:
            w->proc = reinterpret_cast<WNDPROC>(v);
            break;
        default:
            w->longs[nIndex] = v;
            break;
    }
    return old;
}

// Keeps 32 bits of the value, so on a 64-bit host a pointer has to be read through the Ptr form.
LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex)); }
LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG v) {
    return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, v));
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    phone::Window *w = win(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // An owner may have been destroyed before the window it owns, so its handle is looked up
    // before it is given out.
    if (uCmd == GW_OWNER) return w->owner && win(w->owner) ? w->owner : nullptr;
    if (uCmd == GW_CHILD) {
        for (HWND c : w->children)
            if (win(c)) return c;
        return nullptr;
    }
    // Handles that no longer resolve are left out among children, so the next or previous one is a
    // live window.
    std::vector<HWND> siblings;
    if (w->parent) {
        for (HWND c : win(w->parent)->children)
            if (win(c)) siblings.push_back(c);
    } else {
        siblings = wm().top_level();
    }
    // May be the end iterator if the window is not in the list, hence the test before each step.
    // With siblings A, B and C, the next after C and the one before A are null.
    auto it = std::find(siblings.begin(), siblings.end(), hWnd);
    switch (uCmd) {
        case GW_HWNDFIRST:
            return siblings.empty() ? nullptr : siblings.front();
        case GW_HWNDLAST:
            return siblings.empty() ? nullptr : siblings.back();
        case GW_HWNDNEXT:
            return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr;
        case GW_HWNDPREV:
            return it != siblings.end() && it != siblings.begin() ? *(it - 1) : nullptr;
        default:
            return nullptr;
    }
}

HWND WINAPI GetParent(HWND hWnd) {
    phone::Window *w = win(hWnd);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    std::u16string cls = phone::class_name_of(lpClassName);
    // The first match in the manager's top-level order wins. A null class or title matches any
    // window, while a given title must be equal in full.
    for (HWND h : wm().top_level()) {
        phone::Window *w = win(h);
        if (lpClassName && !(w->cls && phone::same_class_name(w->cls->name, cls))) continue;
        if (lpWindowName && w->text != phone::from_wide(lpWindowName)) continue;
        return h;
    }
    return nullptr;
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) return FALSE;
    for (HWND h : wm().top_level()) {
        // The callback may destroy windows that are still to come, so each handle is checked just
        // before its turn.
        if (!win(h)) continue;
        if (!lpEnumFunc(h, lParam)) break;
    }
    return TRUE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    phone::Window *w = win(hWnd);
    if (!w) return 0;
    if (lpdwProcessId) *lpdwProcessId = w->pid;
    // A window may have no thread attached; the process id is still stored in that case.
    return w->thread ? w->thread->id : 0;
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    phone::Window *w = win(hWnd);
    if (!w || !lpClassName || nMaxCount <= 0 || !w->cls) return 0;
    // One place is kept for the terminator: "Scrolled" with room for 5 characters is copied as
    // "Scro" and gives 4. With room for 1 the result is an empty string.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), nMaxCount - 1);
    std::copy_n(w->cls->name.begin(), n, lpClassName);
    lpClassName[n] = 0;
    return n;
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    if (!win(hWnd)) return FALSE;
    // The text travels as a message, so a window procedure that handles WM_SETTEXT decides what is
    // stored; reading it back with WM_GETTEXT works the same way.
    return static_cast<BOOL>(SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (!win(hWnd) || !lpString || nMaxCount <= 0) return 0;
    return static_cast<int>(
        SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

// Unlike its neighbours this makes no check of the handle and returns whatever the send gives.
int WINAPI GetWindowTextLengthW(HWND hWnd) { return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    phone::Window *w = win(hWnd);
    if (!w || !lpRect) return FALSE;
    *lpRect = w->rect;
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    if (!win(hWnd) || !lpRect) return FALSE;
    *lpRect = wm().client_rect(hWnd);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return wm().move(hWnd, X, Y, nWidth, nHeight, bRepaint);
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    phone::Window *w = win(hWnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    // Window rectangles are in screen coordinates, but a child is moved in its parent's. A child
    // at 30, 50 in a parent at 10, 20 is therefore taken as being at 20, 30 when its place is
    // kept.
    if (w->parent) {
        RECT p = win(w->parent)->rect;
        OffsetRect(&r, -p.left, -p.top);
    }
    if (uFlags & SWP_NOMOVE) X = r.left, Y = r.top;
    if (uFlags & SWP_NOSIZE) cx = r.right - r.left, cy = r.bottom - r.top;
    // True unless both flags are set. With just one of them, the kept half comes from the current
    // rectangle above.
    if (!(uFlags & (SWP_NOMOVE | SWP_NOSIZE)) || (uFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        wm().move(hWnd, X, Y, cx, cy, !(uFlags & SWP_NOREDRAW));
    // Comes after the move, so that a window being shown appears at its new place and size.
    if (uFlags & SWP_SHOWWINDOW) wm().show(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (uFlags & SWP_HIDEWINDOW) wm().show(hWnd, SW_HIDE);
    // HWND_TOP is the null handle, so a caller that passes NULL without SWP_NOZORDER or
    // SWP_NOACTIVATE also activates a top-level window.
    if (!(uFlags & SWP_NOACTIVATE) && !w->parent && !(uFlags & SWP_NOZORDER) && hWndInsertAfter == HWND_TOP)
        wm().activate(hWnd);
    return TRUE;
}

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    // A null or unknown handle keeps the origin 0, 0, which makes it stand for the screen.
    POINT from{0, 0}, to{0, 0};
    if (phone::Window *w = win(hWndFrom)) from = POINT{w->rect.left, w->rect.top};
    if (phone::Window *w = win(hWndTo)) to = POINT{w->rect.left, w->rect.top};
    // From a window at 10, 20 to one at 30, 50 the shift is -20, -30, so the point 5, 5 becomes
    // -15, -25.
    int dx = from.x - to.x, dy = from.y - to.y;
    for (UINT i = 0; i < cPoints; ++i) lpPoints[i].x += dx, lpPoints[i].y += dy;
    // The shift is packed with the horizontal part in the low word and the vertical part in the
    // high word.
    return MAKELONG(dx, dy);
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    phone::Window *w = win(hWnd);
    if (!w || !lpPoint) return FALSE;
    // The client area starts at the window's own top left corner, since the scroll bar takes its
    // space from the right; the window's rectangle is enough for both conversions.
    lpPoint->x -= w->rect.left;
    lpPoint->y -= w->rect.top;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    phone::Window *w = win(hWnd);
    if (!w || !lpPoint) return FALSE;
    lpPoint->x += w->rect.left;
    lpPoint->y += w->rect.top;
    return TRUE;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) { return wm().set_foreground(hWnd); }
HWND WINAPI GetForegroundWindow(void) { return wm().foreground(); }
HWND WINAPI SetActiveWindow(HWND hWnd) {
    // Has to be read before the activation replaces it.
    HWND old = wm().queue_of_current().active;
    wm().activate(hWnd);
    return old;
}
HWND WINAPI GetActiveWindow(void) { return wm().queue_of_current().active; }
HWND WINAPI SetFocus(HWND hWnd) { return wm().set_focus(hWnd); }
HWND WINAPI GetFocus(void) { return wm().focus(); }

int WINAPI GetSystemMetrics(int nIndex) {
    const phone::Config &c = kernel().config();
    switch (nIndex) {
        case SM_CXSCREEN:
            return c.screen_width;
        case SM_CYSCREEN:
            return c.screen_height;
        // The phone's scroll bar: 20 pixels at the default 131 dpi.
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            // Adding 65, half of 131, rounds to the nearest pixel: 131 dpi gives 20, and 96 dpi
            // gives 15 where plain division would give 14.
            return (20 * c.dpi + 65) / 131;
        case SM_CYCAPTION:
        case SM_CYMENU:
            return wm().title_bar_height();
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 0;
        case SM_CXICON:
        case SM_CYICON:
            // Icons are sized for 96 dpi, and 48 rounds in the same way: at 131 dpi a 32 pixel
            // icon becomes 44 and a 16 pixel one 22.
            return (32 * c.dpi + 48) / 96;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return (16 * c.dpi + 48) / 96;
        default:
            return 0;
    }
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT *lpRect, BOOL bErase) {
    if (!hWnd) {
        // Without a window, each top-level window is redrawn whole and erased, whatever rectangle
        // and erase flag were passed.
        for (HWND h : wm().top_level()) wm().invalidate(h, true);
        return TRUE;
    }
    if (!win(hWnd)) return FALSE;
    wm().invalidate(hWnd, bErase, lpRect);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT *) {
    if (!win(hWnd)) return FALSE;
    wm().validate(hWnd);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    if (!lpPaint) return nullptr;
    return wm().begin_paint(hWnd, *lpPaint);
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT *lpPaint) {
    // A null record ends no paint, yet the call still reports TRUE.
    if (lpPaint) wm().end_paint(hWnd, *lpPaint);
    return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) { return wm().get_dc(hWnd); }

int WINAPI ReleaseDC(HWND, HDC hDC) {
    if (!hDC) return 0;
    // A window's DC is given back, never deleted: DeleteDC takes memory DCs only.
    wm().gdi().release_dc(hDC);
    return 1;
}

// ---------------------------------------------------------------- rectangles

BOOL WINAPI SetRect(LPRECT r, int l, int t, int rt, int b) {
    if (!r) return FALSE;
    *r = RECT{l, t, rt, b};
    return TRUE;
}
// A null pointer is caught by SetRect.
BOOL WINAPI SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL WINAPI CopyRect(LPRECT d, const RECT *s) {
    if (!d || !s) return FALSE;
    *d = *s;
    return TRUE;
}
BOOL WINAPI OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
    return TRUE;
}
BOOL WINAPI InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    // Each side moves by the full amount, so a dx of 2 widens the rectangle by 4; negative amounts
    // shrink it.
    r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
    return TRUE;
}
// A null pointer counts as empty, and so does a rectangle whose sides are crossed.
BOOL WINAPI IsRectEmpty(const RECT *r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL WINAPI IntersectRect(LPRECT d, const RECT *a, const RECT *b) {
    if (!d || !a || !b) return FALSE;
    // Built in a local, so the destination may be one of the two sources. Rectangles that just
    // touch, such as 0 to 10 and 10 to 20, give 10 to 10, which is empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *d = RECT{};
        return FALSE;
    }
    *d = r;
    return TRUE;
}
// The smallest rectangle holding both; an empty one holds nothing.
BOOL WINAPI UnionRect(LPRECT d, const RECT *a, const RECT *b) {
    if (!d || !a || !b) return FALSE;
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        *d = RECT{};
        return FALSE;
    }
    // An empty rectangle must not take part in the minimum and maximum: an all-zero one would
    // stretch 50, 60, 70, 80 back to the corner 0, 0.
    if (IsRectEmpty(a) || IsRectEmpty(b)) {
        *d = IsRectEmpty(a) ? *b : *a;
        return TRUE;
    }
    *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
    return TRUE;
}
BOOL WINAPI EqualRect(const RECT *a, const RECT *b) {
    // A null on either side compares as unequal, even when both are null.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL WINAPI PtInRect(const RECT *r, POINT p) {
    // The right and bottom edges lie outside: from 0 to 10, the point 9 is in and 10 is not.
    // Rectangles side by side thus never share a point.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

// ---------------------------------------------------------------- messages

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    // -1 counts as true in a plain while loop, so a caller that may pass null has to compare the
    // result.
    if (!lpMsg) return -1;
    wm().get_message(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true, true);
    // WM_QUIT gives FALSE, which ends the usual message loop; the message is still filled in, so
    // its exit code can be read.
    return lpMsg->message != WM_QUIT;
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) return FALSE;
    // The same fetch as in GetMessageW, but it doesn't wait, and without PM_REMOVE the message
    // stays for the next call.
    return wm().get_message(*lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, false, (wRemoveMsg & PM_REMOVE) != 0);
}

BOOL WINAPI TranslateMessage(const MSG *lpMsg) {
    // Keys that type a character: digits, the star and pound keys.
    if (!lpMsg || lpMsg->message != WM_KEYDOWN) return FALSE;
    // Zero stands for a key that types nothing.
    WCHAR c = 0;
    if (lpMsg->wParam >= '0' && lpMsg->wParam <= '9') c = static_cast<WCHAR>(lpMsg->wParam);
    if (lpMsg->wParam == VK_F8) c = u'*';
    if (lpMsg->wParam == VK_F9) c = u'#';
    // Letter keys carry the code of the capital letter, and the character typed is the small one:
    // 'A' becomes 'a'.
    if (lpMsg->wParam >= 'A' && lpMsg->wParam <= 'Z') c = static_cast<WCHAR>(lpMsg->wParam - 'A' + 'a');
    if (lpMsg->wParam == VK_SPACE) c = u' ';
    if (!c) return FALSE;
    // Posted, not sent, so the window handles the key press itself before the character when the
    // loop dispatches right after translating.
    PostMessageW(lpMsg->hwnd, WM_CHAR, c, lpMsg->lParam);
    return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG *lpMsg) { return lpMsg ? wm().dispatch(*lpMsg) : 0; }

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return wm().def_window_proc(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

void WINAPI PostQuitMessage(int nExitCode) { wm().post_quit(nExitCode); }

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return wm().post(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return wm().send(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    // A missing item gives 0, which a caller can't tell from an answer of 0 by the control.
    return item ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

void WINAPI keybd_event(BYTE bVk, BYTE, DWORD dwFlags, DWORD) {
    phone::Kernel &k = kernel();
    phone::Process *from = k.current_process();
    // Logged before the key is delivered, so the record comes ahead of what the key sets off.
    // Without a current process the source is given as "phone".
    k.log("key-inject",
          {{"vk", static_cast<int>(bVk)}, {"flags", dwFlags}, {"from", from ? from->name : std::string("phone")}});
    // Any event without the key-up flag is a press, so a full stroke takes two calls.
    wm().key_event(bVk, !(dwFlags & KEYEVENTF_KEYUP));
}

SHORT WINAPI GetKeyState(int) { return 0; }

// ---------------------------------------------------------------- dialogs: items

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    phone::Window *w = win(hDlg);
    if (!w) return nullptr;
    // Looks at direct children only; when several share an id, the first in the child list is
    // found.
    for (HWND c : w->children)
        if (phone::Window *cw = win(c); cw && cw->id == nIDDlgItem) return c;
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    phone::Window *w = win(hWnd);
    return w ? w->id : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item ? SetWindowTextW(item, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    if (!item) {
        // Leaves an empty string for a missing item, so the caller's buffer can be read without
        // checking the result. A null or zero-sized buffer is not touched.
        if (lpString && cchMax > 0) lpString[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
}

// ---------------------------------------------------------------- common controls

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX *lpInitCtrls) {
    // The phone registers its controls at boot; the call checks its record as the platform does.
    return lpInitCtrls && lpInitCtrls->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

// Takes no record, so there is nothing to check, and the controls are already registered.
void WINAPI InitCommonControls(void) {}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    return wm().set_timer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) { return wm().kill_timer(hWnd, uIDEvent); }
