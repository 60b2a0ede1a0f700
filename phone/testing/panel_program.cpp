#include "phone/testing/panel_program.h"

#include <commctrl.h>
#include <tpcshell.h>

#include <string>
#include <vector>

namespace phone::testing {

namespace {

int g_color = 0;
int g_exit = kPanelClosed;

LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT rc;
            GetClientRect(h, &rc);
            HBRUSH brush = CreateSolidBrush(kPanelColors[g_color]);
            FillRect(dc, &rc, brush);
            DeleteObject(brush);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_KEYDOWN:
            if (wp == VK_TACTION) {
                g_color = 1 - g_color;
                InvalidateRect(h, nullptr, TRUE);
            } else if (wp == VK_TBACK) {
                DestroyWindow(h);
            }
            return 0;
        case WM_CHAR: {
            WCHAR buffer[128];
            int n = GetWindowTextW(h, buffer, 127);
            buffer[n] = static_cast<WCHAR>(wp);
            buffer[n + 1] = 0;
            SetWindowTextW(h, buffer);
            return 0;
        }
        case kPanelQuitMessage:
            g_exit = kPanelPosted;
            DestroyWindow(h);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(g_exit);
            return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// A list box of the program's own that answers the messages the dump asks.
LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    static const std::u16string items[] = {u"Mon", u"Tue", u"Wed"};
    switch (msg) {
        case LB_GETCOUNT:
            return 3;
        case LB_GETTEXTLEN:
            return wp < 3 ? static_cast<LRESULT>(items[wp].size()) : LB_ERR;
        case LB_GETTEXT: {
            if (wp >= 3) return LB_ERR;
            auto *out = reinterpret_cast<WCHAR *>(lp);
            for (std::size_t i = 0; i < items[wp].size(); ++i) out[i] = items[wp][i];
            out[items[wp].size()] = 0;
            return static_cast<LRESULT>(items[wp].size());
        }
        case LB_GETSEL:
            return wp == 1 ? 1 : 0;
        case LB_GETCURSEL:
            return 1;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK PickerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    static const std::u16string shown = u"6:45 AM";
    switch (msg) {
        case DTM_GETSYSTEMTIME: {
            auto *st = reinterpret_cast<SYSTEMTIME *>(lp);
            *st = SYSTEMTIME{};
            st->wYear = 2026, st->wMonth = 12, st->wDay = 18, st->wHour = 6, st->wMinute = 45;
            return GDT_VALID;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(shown.size());
        case WM_GETTEXT: {
            auto *out = reinterpret_cast<WCHAR *>(lp);
            std::size_t n = std::min<std::size_t>(shown.size(), wp - 1);
            for (std::size_t i = 0; i < n; ++i) out[i] = shown[i];
            out[n] = 0;
            return static_cast<LRESULT>(n);
        }
    }
    return DefWindowProcW(h, msg, wp, lp);
}

void register_class(HINSTANCE inst, const WCHAR *name, WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

int WINAPI PanelMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
    g_color = 0;
    g_exit = kPanelClosed;
    register_class(inst, u"Panel", PanelProc);
    register_class(inst, u"listbox", ListProc);
    register_class(inst, DATETIMEPICK_CLASSW, PickerProc);
    register_class(inst, u"Popup", DefWindowProcW);
    HWND main = CreateWindowExW(0, u"Panel", u"Panel", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                nullptr, nullptr, inst, nullptr);
    if (!main) return 1;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    CreateWindowExW(0, u"listbox", u"", child | WS_TABSTOP, 10, 130, 100, 60, main, reinterpret_cast<HMENU>(kPanelList),
                    inst, nullptr);
    CreateWindowExW(0, u"button", u"On", child | BS_AUTOCHECKBOX, 10, 200, 100, 20, main,
                    reinterpret_cast<HMENU>(kPanelCheck), inst, nullptr);
    CreateWindowExW(0, DATETIMEPICK_CLASSW, u"", child | WS_DISABLED, 120, 130, 100, 20, main,
                    reinterpret_cast<HMENU>(kPanelPicker), inst, nullptr);
    SendMessageW(GetDlgItem(main, kPanelCheck), BM_SETCHECK, BST_CHECKED, 0);
    CreateWindowExW(0, u"Popup", u"Popup", WS_POPUP, 20, 60, 100, 50, main, nullptr, inst, nullptr);
    ShowWindow(main, show);
    UpdateWindow(main);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace

ProgramInfo panel_program() { return ProgramInfo{"panel", &PanelMain, nullptr, 0}; }

}  // namespace phone::testing
