#include "alarms/alarm_screen.h"

#include <cstdlib>

#include "about/about_box.h"

#include "alarms/alarm_ids.h"
#include "alarms/alarm_store.h"
#include "alarms/day_list.h"
#include "alarms/time_format.h"
#include "app/dialog_frame.h"
#include "app/main_window.h"
#include "app/shared_resources.h"
#include "res/resource.h"
#include "settings/settings_launcher.h"

// Text-entry mode 1 in the low word: the description is typed as words.
#define DESCRIPTION_INPUT_MODE 0x01000001

#define ALARM_CANCEL_PAUSE_MS 200

#define SLOT_ID(slot, offset) ALARM_CONTROL_ID(slot, offset)

static WCHAR DefaultTextBuffer[STRING_BUFFER_SIZE + 16];

// The message of a save that went wrong: one line for each alarm that could not be saved,
// naming it by at most ALARM_NAME_MAX units of its description, then the line that says the
// alarms could not be scheduled, when they could not.
#define ALARM_NAME_MAX 40
#define SAVE_LINE_SIZE 256
#define SAVE_MESSAGE_SIZE 1024

static WCHAR SaveMessage[SAVE_MESSAGE_SIZE];

LPWSTR DefaultAlarmText(int slot)
{
    // The phone's own word for an alarm, numbered from 1. A phone without its system
    // strings has none, and " 1" would be saved: then it is our word.
    LPWSTR word = LoadSystemString(IDS_SYS_ALARM);
    if (word[0] == 0)
        word = LoadAppString(IDS_ALARM);
    wsprintfW(DefaultTextBuffer, TEXT("%s %d"), word, slot + 1);
    return DefaultTextBuffer;
}

static void StretchSeparator(HWND dlg, int slot, const RECT *dialogRect)
{
    HWND separator = GetDlgItem(dlg, SLOT_ID(slot, IDC_ALARM_SEPARATOR));
    RECT rc;
    GetWindowRect(separator, &rc);
    MoveWindow(separator, 2, rc.top - dialogRect->top, (dialogRect->right - dialogRect->left) - 4, 1, TRUE);
}

static void InitSlot(HWND dlg, int slot, SYSTEMTIME *baseTime, const RECT *dialogRect)
{
    if (slot > 0)
        StretchSeparator(dlg, slot, dialogRect);

    int textId = SLOT_ID(slot, IDC_ALARM_TEXT);
    int timeId = SLOT_ID(slot, IDC_ALARM_TIME);
    SendDlgItemMessageW(dlg, textId, EM_SETINPUTMODE, 0, DESCRIPTION_INPUT_MODE);

    // The check box, the up-down and the separator keep the dialog's font.
    SendDlgItemMessageW(dlg, textId, WM_SETFONT, (WPARAM)NormalFont, 1);
    SendDlgItemMessageW(dlg, timeId, WM_SETFONT, (WPARAM)NormalFont, 1);
    SendDlgItemMessageW(dlg, SLOT_ID(slot, IDC_ALARM_DAYS), WM_SETFONT, (WPARAM)NormalFont, 1);

    SendDlgItemMessageW(dlg, timeId, DTM_SETFORMATW, 0, (LPARAM)TimeFormat);

    AlarmRecord record = ReadAlarm(slot);

    // Whatever the table held, this first fill runs, in compact mode.
    DayListMode[slot] = DLM_EXPANDED;
    FillDayList(dlg, slot, record.Days, DLM_COMPACT);

    SetPickerMinutes(dlg, timeId, record.Minutes, baseTime);

    if (record.Enabled != 0)
        SendDlgItemMessageW(dlg, SLOT_ID(slot, IDC_ALARM_ENABLE), BM_SETCHECK, 1, 0);

    if (record.Text != NULL && record.Text[0] != 0)
        SetDlgItemTextW(dlg, textId, record.Text);
    else
        SetDlgItemTextW(dlg, textId, DefaultAlarmText(slot));
    MoveCaretToEnd(dlg, textId);

    FreeAlarmText(&record);
}

static void InitAlarmScreen(HWND dlg)
{
    // EndDialog only marks the dialog: the modal loop closes it once WM_INITDIALOG has
    // returned. The slots are filled all the same, which reads the alarms and writes nothing.
    if (!InitAlarmScreenFrame(dlg, IDR_ALARMS_MENUBAR))
        EndDialog(dlg, ALARM_SCREEN_FAILED);

    // One date for all three pickers: only their hours and minutes matter.
    SYSTEMTIME now;
    GetLocalTime(&now);

    RECT dialogRect;
    GetWindowRect(dlg, &dialogRect);

    for (int slot = 0; slot < ALARM_SLOTS; slot++)
        InitSlot(dlg, slot, &now, &dialogRect);
}

// Writes the slot as the screen shows it; FALSE when it is not saved whole.
static BOOL GatherAndWriteSlot(HWND dlg, int slot)
{
    AlarmRecord record;

    // In compact mode a list that stands for every day has nothing selected.
    record.Days = (DayMask)(ReadDayMask(GetDlgItem(dlg, SLOT_ID(slot, IDC_ALARM_DAYS)), DAY_MASK_ALL) & 0xFF);
    if (record.Days == 0)
        record.Days = DAY_MASK_ALL;

    record.Enabled = SendDlgItemMessageW(dlg, SLOT_ID(slot, IDC_ALARM_ENABLE), BM_GETCHECK, 0, 0) == 1 ? 1 : 0;

    int textId = SLOT_ID(slot, IDC_ALARM_TEXT);
    int length = (int)SendDlgItemMessageW(dlg, textId, WM_GETTEXTLENGTH, 0, 0);
    if (length == 0)
    {
        LPWSTR fallback = DefaultAlarmText(slot);
        length = (int)wcslen(fallback);
        record.Text = (WCHAR *)malloc((length + 1) * sizeof(WCHAR));
        if (record.Text != NULL)
            wcscpy(record.Text, fallback);
    }
    else
    {
        record.Text = (WCHAR *)malloc((length + 1) * sizeof(WCHAR));
        if (record.Text != NULL)
            GetDlgItemTextW(dlg, textId, record.Text, length + 1);
    }
    // Without memory for the text the slot keeps what the Clock has.
    if (record.Text == NULL)
        return FALSE;

    record.Minutes = GetPickerMinutes(dlg, SLOT_ID(slot, IDC_ALARM_TIME));

    BOOL saved = WriteAlarm(slot, &record);
    FreeAlarmText(&record);
    return saved;
}

// Adds a line to the message of a save that went wrong; a line that would not fit is left out.
static void AddSaveMessageLine(LPCWSTR line)
{
    size_t used = wcslen(SaveMessage);
    size_t needed = wcslen(line) + (used > 0 ? 2 : 0);
    if (used + needed >= SAVE_MESSAGE_SIZE)
        return;
    if (used > 0)
        wcscat(SaveMessage, TEXT("\r\n"));
    wcscat(SaveMessage, line);
}

// The slot's description as the screen shows it, to name the alarm in a message: an empty
// one is the default, and a long one is cut with an ellipsis, never between the two units
// of a character.
static void GetAlarmName(HWND dlg, int slot, WCHAR *name)
{
    GetDlgItemTextW(dlg, SLOT_ID(slot, IDC_ALARM_TEXT), name, ALARM_NAME_MAX + 2);
    if (name[0] == 0)
    {
        wcsncpy(name, DefaultAlarmText(slot), ALARM_NAME_MAX + 1);
        name[ALARM_NAME_MAX + 1] = 0;
    }
    if (wcslen(name) > ALARM_NAME_MAX)
    {
        int cut = ALARM_NAME_MAX;
        if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF)
            cut--;
        name[cut] = 0x2026;
        name[cut + 1] = 0;
    }
}

static void AddNotSavedLine(HWND dlg, int slot)
{
    WCHAR name[ALARM_NAME_MAX + 2];
    WCHAR format[SAVE_LINE_SIZE];
    WCHAR line[SAVE_LINE_SIZE + ALARM_NAME_MAX + 2];

    GetAlarmName(dlg, slot, name);
    // Copied first: every load shares the one string buffer.
    wcsncpy(format, LoadAppString(IDS_NOT_SAVED), SAVE_LINE_SIZE - 1);
    format[SAVE_LINE_SIZE - 1] = 0;
    wsprintfW(line, format, name);
    AddSaveMessageLine(line);
}

static void SaveAlarms(HWND dlg)
{
    // Every alarm that can be saved is, and scheduled; the user is told which could not be.
    BOOL savedAll = TRUE;
    SaveMessage[0] = 0;
    for (int slot = 0; slot < ALARM_SLOTS; slot++)
    {
        if (!GatherAndWriteSlot(dlg, slot))
        {
            savedAll = FALSE;
            AddNotSavedLine(dlg, slot);
        }
    }

    // Saved but not scheduled, the alarms would not ring: the user must know.
    BOOL scheduled = RescheduleAlarms();
    if (savedAll && scheduled)
    {
        EndDialog(dlg, ALARM_SCREEN_DONE);
        return;
    }
    if (!scheduled)
        AddSaveMessageLine(LoadAppString(IDS_NOT_SCHEDULED));

    // One box tells both. The run has failed even if a close request ends the program while
    // the box is up.
    MarkRunFailed();
    MessageBoxW(dlg, SaveMessage, ProductName, MB_OK | MB_ICONEXCLAMATION);
    EndDialog(dlg, savedAll ? ALARM_SCREEN_NOT_SCHEDULED : ALARM_SCREEN_NOT_SAVED);
}

static void SetAllChecks(HWND dlg, WPARAM state)
{
    for (int slot = 0; slot < ALARM_SLOTS; slot++)
        SendDlgItemMessageW(dlg, SLOT_ID(slot, IDC_ALARM_ENABLE), BM_SETCHECK, state, 0);
}

static void OnCommand(HWND dlg, WPARAM wParam, LPARAM lParam)
{
    // A day list that gets the focus back returns to its compact form.
    OnDayListCommand(dlg, wParam);

    switch (LOWORD(wParam))
    {
    case IDM_DONE:
        SaveAlarms(dlg);
        break;

    case IDM_CANCEL:
    case IDCANCEL:
        Sleep(ALARM_CANCEL_PAUSE_MS);
        EndDialog(dlg, ALARM_SCREEN_CANCELLED);
        break;

    case IDM_ALL_OFF:
        SetAllChecks(dlg, 0);
        break;

    case IDM_ALL_ON:
        SetAllChecks(dlg, 1);
        break;

    case IDM_SOUNDS:
        OpenSoundsPage();
        break;

    case IDM_DATE_TIME:
        OpenDateTimePage();
        break;

    case IDM_ABOUT:
        OpenAboutBox(dlg);
        break;
    }
}

static void OnSettingsChange(HWND dlg)
{
    BuildTimeFormat();
    for (int slot = 0; slot < ALARM_SLOTS; slot++)
        SendDlgItemMessageW(dlg, SLOT_ID(slot, IDC_ALARM_TIME), DTM_SETFORMATW, 0, (LPARAM)TimeFormat);
}

INT_PTR CALLBACK AlarmScreenProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_INITDIALOG:
        InitAlarmScreen(dlg);
        return 1;  // the focus goes to the first tab stop, slot 0's check box

    case WM_COMMAND:
        OnCommand(dlg, wParam, lParam);
        return 0;

    case WM_NOTIFY:
        OnDaySpinNotify(dlg, wParam, lParam);
        return 0;

    case WM_WININICHANGE:
        OnSettingsChange(dlg);
        return 0;

    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return (INT_PTR)SetControlColors((HDC)wParam);

    case WM_HOTKEY:
        // The frame took the Back key over: it goes to the focused control.
        HandleBackKey(wParam, lParam);
        return 0;
    }
    return 0;
}
