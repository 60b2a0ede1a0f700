// The Clock's alarm store. The registry format is the Clock's: we write exactly its six
// values per slot, leave every other value alone and never delete anything.
#include "alarms/alarm_store.h"

#include <cstdlib>

#define ALARM_KEY_FORMAT TEXT("Software\\Microsoft\\Clock\\%d")
#define ALARM_PATH_MAX 64

static void BuildAlarmKeyPath(int Slot, WCHAR *Path)
{
    wsprintfW(Path, ALARM_KEY_FORMAT, Slot);
}

// Reads the whole AlarmText value into a new, always terminated buffer, or NULL when there
// is no text. A value that does not end in a NUL unit ends at its stored size; an odd last
// byte is dropped.
static WCHAR *ReadAlarmText(HKEY Key)
{
    DWORD Size = 0;
    if (RegQueryValueExW(Key, TEXT("AlarmText"), NULL, NULL, NULL, &Size) != ERROR_SUCCESS || Size == 0)
        return NULL;

    DWORD Units = Size / sizeof(WCHAR);
    WCHAR *Text = (WCHAR *)malloc((Units + 1) * sizeof(WCHAR));
    if (Text == NULL)
        return NULL;

    if (RegQueryValueExW(Key, TEXT("AlarmText"), NULL, NULL, (LPBYTE)Text, &Size) != ERROR_SUCCESS) {
        free(Text);
        return NULL;
    }
    Text[Size / sizeof(WCHAR)] = 0;
    return Text;
}

AlarmRecord ReadAlarm(int Slot)
{
    AlarmRecord Record;
    Record.Enabled = 0;
    Record.Minutes = ALARM_DEFAULT_MINUTES;
    Record.Days = ALARM_DEFAULT_DAYS;
    Record.Text = NULL;

    WCHAR Path[ALARM_PATH_MAX];
    BuildAlarmKeyPath(Slot, Path);

    HKEY Key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Path, 0, 0, &Key) != ERROR_SUCCESS)
        return Record;

    // An absent value leaves its default in place.
    DWORD Size = sizeof(Record.Enabled);
    RegQueryValueExW(Key, TEXT("AlarmFlags"), NULL, NULL, (LPBYTE)&Record.Enabled, &Size);
    Size = sizeof(Record.Minutes);
    RegQueryValueExW(Key, TEXT("AlarmTime"), NULL, NULL, (LPBYTE)&Record.Minutes, &Size);
    Size = sizeof(Record.Days);
    RegQueryValueExW(Key, TEXT("AlarmDays"), NULL, NULL, (LPBYTE)&Record.Days, &Size);

    Record.Text = ReadAlarmText(Key);

    RegCloseKey(Key);
    return Record;
}

// Clears the notifications the Clock listed in AlarmHandle and writes the list back empty.
static void ClearAlarmNotifications(HKEY Key)
{
    DWORD Handles[ALARM_HANDLES];
    for (int i = 0; i < ALARM_HANDLES; i++)
        Handles[i] = 0;

    DWORD Size = sizeof(Handles);
    RegQueryValueExW(Key, TEXT("AlarmHandle"), NULL, NULL, (LPBYTE)Handles, &Size);

    for (int i = 0; i < ALARM_HANDLES; i++) {
        if (Handles[i] != 0) {
            CeClearUserNotification((HANDLE)(ULONG_PTR)Handles[i]);
            Handles[i] = 0;
        }
    }

    RegSetValueExW(Key, TEXT("AlarmHandle"), 0, REG_BINARY, (const BYTE *)Handles, sizeof(Handles));
}

void WriteAlarm(int Slot, const AlarmRecord *Record)
{
    WCHAR Path[ALARM_PATH_MAX];
    BuildAlarmKeyPath(Slot, Path);

    WCHAR Class[1] = {0};
    HKEY Key;
    DWORD Disposition;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Path, 0, Class, 0, 0, NULL, &Key, &Disposition) != ERROR_SUCCESS)
        return;

    static const WCHAR NoText[] = TEXT("");
    const WCHAR *Text = Record->Text != NULL ? Record->Text : NoText;
    DWORD Length = (DWORD)wcslen(Text);

    // A failed write doesn't stop the others.
    RegSetValueExW(Key, TEXT("AlarmTime"), 0, REG_BINARY, (const BYTE *)&Record->Minutes, sizeof(Record->Minutes));
    RegSetValueExW(Key, TEXT("AlarmFlags"), 0, REG_BINARY, (const BYTE *)&Record->Enabled, sizeof(Record->Enabled));
    RegSetValueExW(Key, TEXT("AlarmDays"), 0, REG_BINARY, (const BYTE *)&Record->Days, sizeof(Record->Days));
    RegSetValueExW(Key, TEXT("AlarmText"), 0, REG_SZ, (const BYTE *)Text, (Length + 1) * sizeof(WCHAR));
    RegSetValueExW(Key, TEXT("Len_AlarmText"), 0, REG_DWORD, (const BYTE *)&Length, sizeof(Length));

    ClearAlarmNotifications(Key);

    // Not flushed: the Clock's keys are saved as the platform sees fit.
    RegCloseKey(Key);
}

void RescheduleAlarms(void)
{
    PROCESS_INFORMATION Info = {};
    CreateProcessW(TEXT("clocknot"), NULL, NULL, NULL, FALSE, 0, NULL, NULL, NULL, &Info);
    // We never wait for clocknot; whatever handles the start gave us are of no further use.
    if (Info.hThread != NULL)
        CloseHandle(Info.hThread);
    if (Info.hProcess != NULL)
        CloseHandle(Info.hProcess);

    // Posted, not sent: a window that is slow to answer must not hold up the save.
    PostMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
}

void FreeAlarmText(AlarmRecord *Record)
{
    free(Record->Text);
    Record->Text = NULL;
}
