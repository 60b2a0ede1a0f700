// The dialog manager: dialogs from templates, their default procedure, the nested modal
// loop and the Smartphone's keys inside a dialog. A dialog is made whole or not at all: one
// control that cannot be made fails it, unless its template has DS_NOFAILCREATE.
#include "phone/user/dialog.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "phone/gdi/gdi.h"
#include "phone/kernel/modules.h"
#include "phone/kernel/resource_formats.h"
#include "phone/kernel/utf.h"
#include "phone/user/scroll_bar.h"
#include "phone/user/window_manager.h"

namespace phone {

namespace {

// The dialog manager is part of the window manager of the calling thread's phone.
WindowManager &wm() { return WindowManager::of_calling_thread(); }

// Messages whose answer is the dialog procedure's own result rather than DWL_MSGRESULT.
bool answers_directly(UINT msg) {
    switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return true;
        default:
            return false;
    }
}

// The dialog's font goes with the dialog, however it ends: modal, modeless, or destroyed
// from outside with its owner.
void release_font(DialogState &s) {
    if (s.font) DeleteObject(s.font);
    s.font = nullptr;
}

HWND first_tab_stop(HWND dlg) {
    Window *w = wm().get(dlg);
    if (!w) return nullptr;
    for (HWND c : w->children)
        if (can_take_focus_in_dialog(c)) return c;
    return nullptr;
}

}  // namespace

DialogState *state_of_dialog(HWND dlg) {
    Window *w = wm().get(dlg);
    if (!w || !w->dlgproc || !w->cls || w->cls->name != u"#32770") return nullptr;
    return static_cast<DialogState *>(w->extra.get());
}

bool can_take_focus_in_dialog(HWND h) {
    Window *w = wm().get(h);
    return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

namespace {

LRESULT dispatch_to_dialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    Window *w = wm().get(dlg);
    DLGPROC proc = w ? w->dlgproc : nullptr;
    if (proc) {
        if (w) w->longs[DWL_MSGRESULT] = 0;
        INT_PTR r = proc(dlg, msg, wp, lp);
        if (r) {
            if (answers_directly(msg)) return r;
            Window *after = wm().get(dlg);
            return after ? after->longs[DWL_MSGRESULT] : 0;
        }
        if (answers_directly(msg) && msg != WM_INITDIALOG) return wm().def_window_proc(dlg, msg, wp, lp);
    }
    return DefDlgProcW(dlg, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK DialogWindowProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    // The state outlives the procedure's handling of WM_DESTROY, which may still use the font.
    std::shared_ptr<Window> keep = msg == WM_DESTROY ? wm().hold(dlg) : nullptr;
    LRESULT r = dispatch_to_dialog(dlg, msg, wp, lp);
    if (keep && keep->extra && keep->cls && keep->cls->name == u"#32770")
        release_font(*static_cast<DialogState *>(keep->extra.get()));
    return r;
}

int DialogState::dlu_x(int v) const { return v * base_x / 4; }
int DialogState::dlu_y(int v) const { return v * base_y / 8; }

namespace {

// A template from a resource is read within its size; one built in memory by the program
// comes with no size, so the parser stops at its own end. A template that does not parse is
// logged and makes no dialog.
std::optional<DialogTemplate> read_template(Kernel &k, const void *tmpl) {
    try {
        return parse_dialog_template(tmpl, k.modules().resource_bytes_from(tmpl).value_or(0x10000));
    } catch (const ResourceFormatError &e) {
        k.log("dialog-error", {{"reason", e.what()}});
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return std::nullopt;
    }
}

// A template named by number is logged as that number, one named by a string as the string.
void log_dialog(Kernel &k, const void *tmpl) {
    Process *p = k.current_process();
    std::optional<NameOrId> id = k.modules().resource_at(tmpl);
    LogField named = id && id->is_ordinal() ? LogField("template", static_cast<std::int64_t>(*id->id))
                                            : LogField("template", to_utf8(id ? id->name : u""));
    k.log("dialog", {std::move(named), {"program", p ? p->name : std::string("phone")}});
}

// The dialog font gives the dialog units: a quarter of the average character width and an
// eighth of the character height.
void make_dialog_font(Kernel &k, const DialogTemplate &t, DialogState &state) {
    LOGFONTW lf{};
    int dpi = k.config().dpi;
    lf.lfHeight = -((t.has_font ? t.point_size : 8) * dpi + 36) / 72;
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic;
    std::u16string face = t.has_font ? t.face : u"System";
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    state.font = CreateFontIndirectW(&lf);

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, state.font);
    SIZE sz{};
    const char16_t *letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, letters, 52, &sz);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    state.base_x = std::max<int>(1, (sz.cx / 26 + 1) / 2);
    state.base_y = std::max<int>(1, tm.tmHeight);
    SelectObject(dc, old);
    DeleteDC(dc);
}

// The dialog's own window, hidden until its controls are made and initialised, in the work
// area and with the state the dialog manager keeps for it.
HWND create_dialog_window(const DialogTemplate &t, const std::shared_ptr<DialogState> &state, HWND owner,
                          HINSTANCE inst, DLGPROC proc) {
    RECT wa = wm().work_area();
    DWORD style = t.style & ~WS_VISIBLE;
    HWND dlg =
        wm().create(t.exstyle, u"#32770", t.title.c_str(), style, wa.left + state->dlu_x(t.x),
                    wa.top + state->dlu_y(t.y), state->dlu_x(t.cx), state->dlu_y(t.cy), owner, nullptr, inst, nullptr);
    if (!dlg) return nullptr;
    Window *w = wm().get(dlg);
    w->extra = state;
    w->dlgproc = proc;
    if (t.style & DS_SETFONT) SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    return dlg;
}

// The template's controls in its order, each given the dialog font. False when the dialog is
// gone: a control's creation took it with it, or a control that cannot be made failed it.
bool create_controls(Kernel &k, const DialogTemplate &t, DialogState &state, HWND dlg, HINSTANCE inst) {
    for (const DialogItem &item : t.items) {
        std::u16string cls =
            item.window_class.is_ordinal() ? predefined_class_name(*item.window_class.id) : item.window_class.name;
        std::u16string text = item.text.is_ordinal() ? u"#" + to_utf16(std::to_string(*item.text.id)) : item.text.name;
        // A static's icon or bitmap is named by ordinal; the control loads it itself.
        HWND c = wm().create(item.exstyle, cls, text.c_str(), item.style | WS_CHILD, state.dlu_x(item.x),
                             state.dlu_y(item.y), state.dlu_x(item.cx), state.dlu_y(item.cy), dlg,
                             reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id & 0xFFFF)), inst, nullptr);
        if (!wm().get(dlg)) return false;
        if (c) {
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
            continue;
        }
        // A dialog whose control cannot be made is not made (its procedure sees WM_DESTROY
        // and no WM_INITDIALOG), unless its template asks for it without that control.
        if (t.style & DS_NOFAILCREATE) continue;
        DWORD error = GetLastError();
        k.log("dialog-error", {{"reason", "control " + std::to_string(static_cast<short>(item.id & 0xFFFF)) +
                                              " of class " + to_utf8(cls) + " cannot be created"}});
        DestroyWindow(dlg);
        release_font(state);
        SetLastError(error);
        return false;
    }
    return true;
}

// WM_INITDIALOG, the initial focus and, for a visible template, showing the dialog. False
// when the procedure destroyed the dialog meanwhile.
bool initialise_and_show(const DialogTemplate &t, const DialogState &state, HWND dlg, LPARAM param) {
    HWND first = first_tab_stop(dlg);
    LRESULT init = SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!wm().get(dlg)) return false;
    if (init && first && wm().get(first)) SetFocus(first);
    if ((t.style & WS_VISIBLE) && !state.ended) {
        HWND keep = GetFocus();
        wm().show(dlg, SW_SHOW);
        // Showing activates the dialog; the focus stays where initialisation put it.
        if (keep && wm().get(keep) && wm().top_level_of(keep) == dlg)
            SetFocus(keep);
        else if (!GetFocus() && first)
            SetFocus(first);
    }
    return true;
}

}  // namespace

HWND create_dialog(HINSTANCE inst, const void *tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    // The template's module, the event log and the dpi are the kernel's.
    Kernel &k = wm().kernel();
    std::optional<DialogTemplate> t = read_template(k, tmpl);
    if (!t) return nullptr;
    log_dialog(k, tmpl);
    auto state = std::make_shared<DialogState>();
    state->owner = owner;
    make_dialog_font(k, *t, *state);
    HWND dlg = create_dialog_window(*t, state, owner, inst, proc);
    if (!dlg || !create_controls(k, *t, *state, dlg, inst) || !initialise_and_show(*t, *state, dlg, param)) {
        release_font(*state);
        return nullptr;
    }
    return dlg;
}

bool dialog_key(HWND dlg, const MSG &msg) {
    if (msg.message != WM_KEYDOWN) return false;
    if (msg.hwnd != dlg && !IsChild(dlg, msg.hwnd)) return false;
    HWND focus = GetFocus();
    LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) : 0;
    if (code & DLGC_WANTMESSAGE) return false;
    switch (msg.wParam) {
        case VK_UP:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return false;
            HWND next = GetNextDlgTabItem(dlg, focus, msg.wParam == VK_UP);
            if (next && next != focus) {
                SetFocus(next);
                scroll_into_view(dlg, next);
            }
            return true;
        }
        case VK_RETURN:
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        case VK_ESCAPE:
            SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        default:
            return false;
    }
}

INT_PTR run_modal(HWND dlg) {
    DialogState *s = state_of_dialog(dlg);
    HWND owner = s ? s->owner : nullptr;
    bool owner_was_enabled = owner && IsWindowEnabled(owner);
    if (owner_was_enabled) EnableWindow(owner, FALSE);
    INT_PTR result = 0;
    for (;;) {
        s = state_of_dialog(dlg);
        if (!s) break;  // destroyed from outside, with its owner perhaps
        if (s->ended) {
            result = s->result;
            break;
        }
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // The thread is quitting: leave the dialog and let the outer loop see WM_QUIT.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!dialog_key(dlg, msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (owner_was_enabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (wm().get(dlg)) DestroyWindow(dlg);
    if (owner && IsWindow(owner) && IsWindowVisible(owner)) wm().activate(owner);
    return result;
}

}  // namespace phone

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (!hDialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HWND dlg = phone::create_dialog(hInstance, hDialogTemplate, hWndParent, lpDialogFunc, dwInitParam);
    if (!dlg) return -1;
    return phone::run_modal(dlg);
}

// A modeless dialog runs in its program's own message loop: the owner stays enabled, and the
// phone's keys inside a dialog (Up and Down between tab stops) act in the modal loop only.
HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (!lpTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return phone::create_dialog(hInstance, lpTemplate, hWndParent, lpDialogFunc, dwInitParam);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    phone::DialogState *s = phone::state_of_dialog(hDlg);
    if (!s) return FALSE;
    s->ended = true;
    s->result = nResult;
    // Wakes the modal loop, which ends on its next turn.
    PostMessageW(hDlg, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // The dialog class's procedure is the window manager's own.
    phone::WindowManager &w = phone::WindowManager::of_calling_thread();
    switch (Msg) {
        case WM_CLOSE:
            // Posted, not sent: a dialog procedure that ended itself on WM_CLOSE keeps its
            // result, as the modal loop stops before the Cancel arrives.
            PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            HBRUSH br =
                reinterpret_cast<HBRUSH>(SendMessageW(hDlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hDlg)));
            if (!br) br = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
            RECT rc;
            GetClientRect(hDlg, &rc);
            FillRect(dc, &rc, br);
            return 1;
        }
        case WM_ACTIVATE: {
            // Coming back, the dialog gives the control that last had its focus the focus
            // again; the window manager remembers which one that was.
            if (!phone::state_of_dialog(hDlg)) return w.def_window_proc(hDlg, Msg, wParam, lParam);
            if (LOWORD(wParam) == WA_INACTIVE) return 0;
            HWND focus = GetFocus();
            HWND saved = w.remembered_focus(hDlg);
            // A dialog shown with its focus already inside keeps it: no lose-and-regain.
            if (focus && IsChild(hDlg, focus) && (!saved || saved == focus)) return 0;
            if (saved && IsWindow(saved) && IsChild(hDlg, saved)) {
                SetFocus(saved);
                return 0;
            }
            return w.def_window_proc(hDlg, Msg, wParam, lParam);
        }
        case WM_SETFONT:
        case WM_INITDIALOG:
        case WM_COMMAND:
        case WM_NOTIFY:
            return 0;
        case WM_GETFONT: {
            phone::DialogState *s = phone::state_of_dialog(hDlg);
            return s ? reinterpret_cast<LRESULT>(s->font) : 0;
        }
        default:
            return w.def_window_proc(hDlg, Msg, wParam, lParam);
    }
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    // The dialog's state lives in its window's record.
    phone::Window *d = phone::WindowManager::of_calling_thread().get(hDlg);
    if (!d) return nullptr;
    const std::vector<HWND> &children = d->children;
    std::size_t n = children.size();
    auto at = std::find(children.begin(), children.end(), hCtl);
    // The search runs from the control given, a tab stop or not, round the dialog's
    // controls in order; without one it starts at the first control (the last, backwards).
    if (at == children.end()) {
        for (std::size_t k = 0; k < n; ++k) {
            HWND c = children[bPrevious ? n - 1 - k : k];
            if (phone::can_take_focus_in_dialog(c)) return c;
        }
        return nullptr;
    }
    std::size_t i = static_cast<std::size_t>(at - children.begin());
    for (std::size_t k = 1; k <= n; ++k) {
        HWND c = children[bPrevious ? (i + n - k) % n : (i + k) % n];
        if (phone::can_take_focus_in_dialog(c)) return c;
    }
    return nullptr;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    phone::DialogState *s = phone::state_of_dialog(hDlg);
    if (!s || !lpRect) return FALSE;
    lpRect->left = s->dlu_x(lpRect->left);
    lpRect->right = s->dlu_x(lpRect->right);
    lpRect->top = s->dlu_y(lpRect->top);
    lpRect->bottom = s->dlu_y(lpRect->bottom);
    return TRUE;
}
