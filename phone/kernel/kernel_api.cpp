// The kernel's platform functions: errors, handles, mutexes, time, version, processes.
#include <windows.h>

#include <algorithm>

#include "phone/kernel/calendar.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/utf.h"

using phone::kernel;

DWORD WINAPI GetLastError(void) { return kernel().current_thread()->last_error; }

void WINAPI SetLastError(DWORD dwErrCode) { kernel().current_thread()->last_error = dwErrCode; }

BOOL WINAPI CloseHandle(HANDLE hObject) {
    if (kernel().close_handle(hObject)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR lpName) {
    bool exists = false;
    HANDLE h = kernel().create_mutex(phone::from_wide(lpName), exists);
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The platform reports a name that another process holds, and still gives a handle.
    SetLastError(exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

BOOL WINAPI ReleaseMutex(HANDLE) { return TRUE; }

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    phone::Kernel &k = kernel();
    phone::Process *p = k.process_of_handle(hHandle);
    if (!p) return WAIT_OBJECT_0;  // mutexes are never contended on this phone
    std::uint64_t deadline = dwMilliseconds == INFINITE ? UINT64_MAX : k.now_ms() + dwMilliseconds;
    while (p->running) {
        if (k.now_ms() >= deadline) return WAIT_TIMEOUT;
        k.step();
        k.wait("waiting for process " + p->name, deadline == UINT64_MAX ? 10 : deadline - k.now_ms());
    }
    return WAIT_OBJECT_0;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    phone::Process *p = kernel().process_of_handle(hProcess);
    if (!p || !lpExitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *lpExitCode = p->running ? STILL_ACTIVE : static_cast<DWORD>(*p->exit_code);
    return TRUE;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    phone::Kernel &k = kernel();
    k.step();
    // A sleep lasts its whole time: messages arriving meanwhile wait for the thread.
    std::uint64_t deadline = k.now_ms() + dwMilliseconds;
    std::string doing = "sleeping " + std::to_string(dwMilliseconds) + " ms";
    do {
        k.wait(doing, deadline - std::min(deadline, k.now_ms()));
    } while (k.now_ms() < deadline && !k.on_driver());
}

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(kernel().now_ms()); }

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime) kernel().local_time(*lpSystemTime);
}

// The phone's clock runs from 1601, as the platform's, to the end of 9999, the last year its
// data files write in four digits. The system tells every program of the change.
BOOL WINAPI SetLocalTime(const SYSTEMTIME *lpSystemTime) {
    if (!lpSystemTime || !phone::valid_date_time(*lpSystemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    phone::Kernel &k = kernel();
    k.set_local_time(*lpSystemTime);
    SYSTEMTIME now{};
    k.local_time(now);
    phone::Process *from = k.current_process();
    k.log("time-set", {{"time", phone::format_date_time(now, phone::DateTimeText::Seconds)},
                       {"from", from ? from->name : std::string("phone")}});
    PostMessageW(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
    return TRUE;
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    // The phone keeps its clock in local time and no zone.
    if (lpSystemTime) kernel().local_time(*lpSystemTime);
}

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW v) {
    if (!v || v->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const phone::Config &c = kernel().config();
    v->dwMajorVersion = c.os_major;
    v->dwMinorVersion = c.os_minor;
    v->dwBuildNumber = 1000 + 100 * c.os_major;
    v->dwPlatformId = VER_PLATFORM_WIN32_CE;
    v->szCSDVersion[0] = 0;
    return TRUE;
}

DWORD WINAPI GetCurrentProcessId(void) { return kernel().current_pid(); }

DWORD WINAPI GetCurrentThreadId(void) { return kernel().current_thread()->id; }

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW,
                           LPPROCESS_INFORMATION lpProcessInformation) {
    // On the device the application name is the module and the command line only its
    // arguments; a start by command line alone takes the first word as the module.
    std::u16string app = phone::from_wide(lpApplicationName);
    std::u16string args = phone::from_wide(lpCommandLine);
    if (app.empty()) {
        std::size_t end = args.find(u' ');
        app = args.substr(0, end);
        args = end == std::u16string::npos ? std::u16string() : args.substr(end + 1);
    }
    phone::Kernel &k = kernel();
    phone::Process *p = k.start(phone::to_utf8(app), args);
    if (!p) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (lpProcessInformation) {
        lpProcessInformation->hProcess = k.process_handle(p->pid);
        lpProcessInformation->hThread = k.process_handle(p->pid);
        lpProcessInformation->dwProcessId = p->pid;
        lpProcessInformation->dwThreadId = p->main->id;
    }
    return TRUE;
}
