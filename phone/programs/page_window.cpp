#include "phone/programs/page_window.h"

namespace phone {

namespace {

constexpr int kMargin = 4;
constexpr int kLinesPerItem = 2;  // room for a long address to wrap once

LRESULT CALLBACK PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_KEYDOWN:
            // Back leaves the program, as on the phone.
            if (wp == VK_ESCAPE) {
                DestroyWindow(h);
                return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

int line_height(HWND h) {
    HDC dc = GetDC(h);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(h, dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

}  // namespace

int run_page(HINSTANCE instance, const Page &page) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PageProc;
    wc.hInstance = instance;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG);
    wc.lpszClassName = page.window_class.c_str();
    RegisterClassW(&wc);

    // Default place and size: the screen between the title bar and the soft-key bar.
    HWND window = CreateWindowExW(0, page.window_class.c_str(), page.title.c_str(), WS_VISIBLE, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    RECT client{};
    GetClientRect(window, &client);
    int item_height = kLinesPerItem * line_height(window);
    int y = kMargin;
    for (const std::u16string &line : page.lines) {
        CreateWindowExW(0, u"STATIC", line.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin, y,
                        client.right - 2 * kMargin, item_height, window, nullptr, instance, nullptr);
        y += item_height;
    }

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    UnregisterClassW(page.window_class.c_str(), instance);
    return static_cast<int>(msg.wParam);
}

}  // namespace phone
