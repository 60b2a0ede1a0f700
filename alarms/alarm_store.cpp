// The Clock's alarm store. The registry format is the Clock's: we write exactly its six
// values per slot, leave every other value alone and never delete anything.
#include "alarms/alarm_store.h"

#include <cstdlib>
#include <cstring>

#include "app/start_program.h"

#define ALARM_KEY_FORMAT TEXT("Software\\Microsoft\\Clock\\%d")
#define ALARM_PATH_MAX 64

static void BuildAlarmKeyPath(int slot, WCHAR *path)
{
    wsprintfW(path, ALARM_KEY_FORMAT, slot);
}

// Reads a whole value, whatever its type and size, into a new buffer with room for one NUL
// unit after its bytes; NULL when the value is absent or empty or there is no memory for it.
static BYTE *ReadWholeValue(HKEY key, LPCWSTR name, DWORD *size)
{
    *size = 0;
    if (RegQueryValueExW(key, name, NULL, NULL, NULL, size) != ERROR_SUCCESS || *size == 0)
        return NULL;

    // Another program may make the value longer between the two calls: read it again at the
    // size it has then, rather than take it for absent and write the defaults over it.
    for (int attempt = 0; attempt < 4; attempt++)
    {
        BYTE *bytes = (BYTE *)calloc(*size + sizeof(WCHAR), 1);
        if (bytes == NULL)
            return NULL;

        LONG result = RegQueryValueExW(key, name, NULL, NULL, bytes, size);
        if (result == ERROR_SUCCESS)
            return bytes;
        free(bytes);
        if (result != ERROR_MORE_DATA)
            return NULL;
    }
    return NULL;
}

// Fills a number field from the leading bytes of its value, so that another tool's dword
// still reads as what it holds: a longer value gives the field its first bytes, a shorter
// one the field's low bytes with the rest zero. An absent or empty value leaves the field.
static void ReadNumber(HKEY key, LPCWSTR name, void *field, DWORD fieldSize)
{
    DWORD size;
    BYTE *bytes = ReadWholeValue(key, name, &size);
    if (bytes == NULL)
        return;

    memset(field, 0, fieldSize);
    memcpy(field, bytes, size < fieldSize ? size : fieldSize);
    free(bytes);
}

// Reads the whole AlarmText value into a new, always terminated buffer, or NULL when there
// is no text. A value that does not end in a NUL unit ends at its stored size; an odd last
// byte is dropped.
static WCHAR *ReadAlarmText(HKEY key)
{
    DWORD size;
    WCHAR *text = (WCHAR *)ReadWholeValue(key, TEXT("AlarmText"), &size);
    if (text == NULL)
        return NULL;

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
    ReadNumber(key, TEXT("AlarmFlags"), &record.Enabled, sizeof(record.Enabled));
    ReadNumber(key, TEXT("AlarmTime"), &record.Minutes, sizeof(record.Minutes));
    ReadNumber(key, TEXT("AlarmDays"), &record.Days, sizeof(record.Days));

    record.Text = ReadAlarmText(key);

    RegCloseKey(key);
    return record;
}

// Clears the notifications the Clock listed in AlarmHandle and writes the list back empty.
// The Clock lists seven handles; a list of any other size is cleared whole, so that no
// notification is left that nothing names any more. A partial last handle has its low bytes.
static void ClearAlarmNotifications(HKEY key)
{
    DWORD size;
    BYTE *list = ReadWholeValue(key, TEXT("AlarmHandle"), &size);
    if (list != NULL)
    {
        for (DWORD offset = 0; offset < size; offset += sizeof(DWORD))
        {
            DWORD handle = 0;
            memcpy(&handle, list + offset, size - offset < sizeof(DWORD) ? size - offset : sizeof(DWORD));
            if (handle != 0)
                CeClearUserNotification((HANDLE)(ULONG_PTR)handle);
        }
        free(list);
    }

    DWORD handles[ALARM_HANDLES];
    for (int i = 0; i < ALARM_HANDLES; i++)
        handles[i] = 0;
    RegSetValueExW(key, TEXT("AlarmHandle"), 0, REG_BINARY, (const BYTE *)handles, sizeof(handles));
}

static BOOL WriteValue(HKEY key, LPCWSTR name, DWORD type, const void *data, DWORD size)
{
    return RegSetValueExW(key, name, 0, type, (const BYTE *)data, size) == ERROR_SUCCESS;
}

BOOL WriteAlarm(int slot, const AlarmRecord *record)
{
    WCHAR path[ALARM_PATH_MAX];
    BuildAlarmKeyPath(slot, path);

    WCHAR keyClass[1] = {0};
    HKEY key;
    DWORD disposition;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, keyClass, 0, 0, NULL, &key, &disposition) != ERROR_SUCCESS)
        return FALSE;

    static const WCHAR noText[] = TEXT("");
    const WCHAR *text = record->Text != NULL ? record->Text : noText;
    DWORD length = (DWORD)wcslen(text);

    // A failed write doesn't stop the others (each is made before its result is weighed), but
    // the alarm is not saved as it was set.
    BOOL saved = WriteValue(key, TEXT("AlarmTime"), REG_BINARY, &record->Minutes, sizeof(record->Minutes));
    saved = WriteValue(key, TEXT("AlarmFlags"), REG_BINARY, &record->Enabled, sizeof(record->Enabled)) && saved;
    saved = WriteValue(key, TEXT("AlarmDays"), REG_BINARY, &record->Days, sizeof(record->Days)) && saved;
    saved = WriteValue(key, TEXT("AlarmText"), REG_SZ, text, (length + 1) * sizeof(WCHAR)) && saved;
    saved = WriteValue(key, TEXT("Len_AlarmText"), REG_DWORD, &length, sizeof(length)) && saved;

    // The handle list is the Clock's own: clocknot writes it anew when it schedules the slot,
    // so an empty list that cannot be written loses nothing of the alarm.
    ClearAlarmNotifications(key);

    // Not flushed: the Clock's keys are saved as the platform sees fit.
    RegCloseKey(key);
    return saved;
}

BOOL RescheduleAlarms(void)
{
    BOOL started = StartProgram(TEXT("clocknot"), NULL);

    // Posted, not sent: a window that is slow to answer must not hold up the save.
    PostMessageW(HWND_BROADCAST, WM_WININICHANGE, 0, 0);
    return started;
}

void FreeAlarmText(AlarmRecord *record)
{
    free(record->Text);
    record->Text = NULL;
}
