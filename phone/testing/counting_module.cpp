// A program for the loader's tests, built as a module of its own: it counts its runs in
// file-scope data (a variable the image sets, one its start-up code makes, one that starts
// zeroed, a function's static and what a static constructor did) and ends with the count,
// negated when the data was not as the image defines it. Started with
// "wait" it waits a minute for its window's timer first (waiting so, the phone is idle),
// so that another process of it runs beside it.
#include <windows.h>

#include <string>

namespace {

int runs = 0;
std::u16string state = u"as loaded";
char scratch[4096];
int constructed = 0;

// Made by the image's start-up code, once a process.
struct Counted {
    Counted() { ++constructed; }
    ~Counted() { constructed = -1000; }
} counted;

// Calls in this process: its static is made, and its destructor registered, on the first.
int calls() {
    static std::u16string seen;
    seen += u'x';
    return static_cast<int>(seen.size());
}

LRESULT CALLBACK WaitProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        DestroyWindow(window);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, msg, wp, lp);
}

void wait_a_minute(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WaitProc;
    wc.hInstance = instance;
    wc.lpszClassName = u"Counting";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"Counting", u"", 0, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    SetTimer(window, 1, 60 * 1000, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    const bool fresh = runs == 0 && state == u"as loaded" && scratch[100] == 0 && constructed == 1 && calls() == 1;
    ++runs;
    state = u"used";
    scratch[100] = 1;
    if (std::u16string(cmdline) == u"wait") wait_a_minute(instance);
    return fresh ? runs : -runs;
}
