// Start-up: one instance at a time, the main window, the message loop.
#include "app/main_window.h"
#include "app/shared_resources.h"

static BOOL RegisterMainWindowClass(HINSTANCE instance)
{
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = NULL;
    wc.hCursor = NULL;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = MAIN_WINDOW_CLASS;
    return RegisterClassW(&wc) != 0;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nShowCmd)
{
    // The mutex's name marks a running instance; its handle is kept for the whole run and
    // closed on the way out, so that the program ends with nothing of its own left open.
    HANDLE mutex = CreateMutexW(NULL, FALSE, SINGLE_INSTANCE_MUTEX);
    if (mutex == NULL)
        return 1;

    if (GetLastError() == ERROR_ALREADY_EXISTS)
    {
        // The running instance may not have its window yet; then there is nothing to show.
        HWND running = FindWindowW(MAIN_WINDOW_CLASS, NULL);
        if (running != NULL)
            SetForegroundWindow((HWND)((ULONG_PTR)running | 1));  // with its owned windows
        CloseHandle(mutex);
        return 1;
    }

    AppInstance = hInstance;

    if (!RegisterMainWindowClass(hInstance))
    {
        CloseHandle(mutex);
        return 1;
    }

    INITCOMMONCONTROLSEX icc;
    icc.dwSize = sizeof(INITCOMMONCONTROLSEX);
    icc.dwICC = ICC_DATE_CLASSES;
    InitCommonControlsEx(&icc);

    HWND hwnd = CreateWindowExW(0, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, hInstance, NULL);
    // No window, no one to post WM_QUIT: end with a failure instead of waiting forever.
    if (hwnd == NULL)
    {
        CloseHandle(mutex);
        return 1;
    }

    ShowWindow(hwnd, nShowCmd);
    UpdateWindow(hwnd);

    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CloseHandle(mutex);
    return (int)msg.wParam;
}
