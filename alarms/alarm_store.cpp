// The Clock's alarm store. The registry format is the Clock's: we write exactly its six
// values per slot, leave every other value alone and never delete anything.
#include "alarms/alarm_store.h"

#include <cstdlib>

#include "app/start_program.h"

#define ALARM_KEY_FORMAT TEXT("Software\\Microsoft\\Clock\\%d")
#define ALARM_PATH_MAX 64

static void BuildAlarmKeyPath(int slot, WCHAR *path)
{
    wsprintfW(path, ALARM_KEY_FORMAT, slot);
}

// Reads the whole AlarmText value into a new, always terminated buffer, or NULL when there
// is no text. A value that does not end in a NUL unit ends at its stored size; an odd last
// byte is dropped.
static WCHAR *ReadAlarmText(HKEY key)
{
    DWORD size = 0;
    if (RegQueryValueExW(key, TEXT("AlarmText"), NULL, NULL, NULL, &size) != ERROR_SUCCESS || size == 0)
        return NULL;

    DWORD units = size / sizeof(WCHAR);
    WCHAR *text = (WCHAR *)malloc((units + 1) * sizeof(WCHAR));
    if (text == NULL)
        return NULL;

    if (RegQueryValueExW(key, TEXT("AlarmText"), NULL, NULL, (LPBYTE)text, &size) != ERROR_SUCCESS) {
        free(text);
        return NULL;
    }
    text[size / sizeof(WCHAR)] = 0;
    return text;
}

AlarmRecord ReadAlarm(int slot)
{
    AlarmRecord record;
    record.Enabled = 0;
    record.Minutes = ALARM_DEFAULT_MINUTES;
    record.Days = DAY_MASK_ALL;
    record.Text = NULL;

    WCHAR path[ALARM_PATH_MAX];
    BuildAlarmKeyPath(slot, path);

    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS)
        return record;

    // An absent value leaves its default in place.
    DWORD size = sizeof(record.Enabled);
    RegQueryValueExW(key, TEXT("AlarmFlags"), NULL, NULL, (LPBYTE)&record.Enabled, &size);
    size = sizeof(record.Minutes);
    RegQueryValueExW(key, TEXT("AlarmTime"), NULL, NULL, (LPBYTE)&record.Minutes, &size);
    size = sizeof(record.Days);
    RegQueryValueExW(key, TEXT("AlarmDays"), NULL, NULL, (LPBYTE)&record.Days, &size);

    record.Text = ReadAlarmText(key);

    RegCloseKey(key);
    return record;
}

// Clears the notifications the Clock listed in AlarmHandle and writes the list back empty.
static void ClearAlarmNotifications(HKEY key)
{
    DWORD handles[ALARM_HANDLES];
    for (int i = 0; i < ALARM_HANDLES; i++)
        handles[i] = 0;

    DWORD size = sizeof(handles);
    RegQueryValueExW(key, TEXT("AlarmHandle"), NULL, NULL, (LPBYTE)handles, &size);

    for (int i = 0; i < ALARM_HANDLES; i++) {
        if (handles[i] != 0) {
            CeClearUserNotification((HANDLE)(ULONG_PTR)handles[i]);
            handles[i] = 0;
        }
    }

    RegSetValueExW(key, TEXT("AlarmHandle"), 0, REG_BINARY, (const BYTE *)handles, sizeof(handles));
}

void WriteAlarm(int slot, const AlarmRecord *record)
{
    WCHAR path[ALARM_PATH_MAX];
    BuildAlarmKeyPath(slot, path);

    WCHAR keyClass[1] = {0};
    HKEY key;
    DWORD disposition;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, keyClass, 0, 0, NULL, &key, &disposition) != ERROR_SUCCESS)
        return;

    static const WCHAR noText[] = TEXT("");
    const WCHAR *text = record->Text != NULL ? record->Text : noText;
    DWORD length = (DWORD)wcslen(text);

    // A failed write doesn't stop the others.
    RegSetValueExW(key, TEXT("AlarmTime"), 0, REG_BINARY, (const BYTE *)&record->Minutes, sizeof(record->Minutes));
    RegSetValueExW(key, TEXT("AlarmFlags"), 0, REG_BINARY, (const BYTE *)&record->Enabled, sizeof(record->Enabled));
    RegSetValueExW(key, TEXT("AlarmDays"), 0, REG_BINARY, (const BYTE *)&record->Days, sizeof(record->Days));
    RegSetValueExW(key, TEXT("AlarmText"), 0, REG_SZ, (const BYTE *)text, (length + 1) * sizeof(WCHAR));
    RegSetValueExW(key, TEXT("Len_AlarmText"), 0, REG_DWORD, (const BYTE *)&length, sizeof(length));

    ClearAlarmNotifications(key);

    // Not flushed: the Clock's keys are saved as the platform sees fit.
    RegCloseKey(key);
}

void RescheduleAlarms(void)
{
    StartProgram(TEXT("clocknot"), NULL);

    // Posted, not sent: a window that is slow to answer must not hold up the save.
    PostMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
}

void FreeAlarmText(AlarmRecord *record)
{
    free(record->Text);
    record->Text = NULL;
}
