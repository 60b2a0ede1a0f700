#include "alarms/day_list.h"

#include "alarms/alarm_ids.h"
#include "app/shared_resources.h"
#include "res/resource.h"

int DayListMode[ALARM_SLOTS];

// The up-down's notification as it opens its full-screen list.
#define DAY_SPIN_EXPANDING ((UINT)(UDN_FIRST - 2))

#define DAY_NAME_SIZE 64

// One day's name for the list: at most one trailing full stop cut off ("lun." shows as
// "Lun"), the first unit in upper case. A name the locale can't give, or one too long
// for the buffer, still leaves a terminated string.
static void ReadDayName(LCTYPE item, WCHAR *name)
{
    size_t length;

    name[0] = 0;
    GetLocaleInfoW(LOCALE_USER_DEFAULT, item, name, DAY_NAME_SIZE);
    name[DAY_NAME_SIZE - 1] = 0;
    length = wcslen(name);
    if (length > 0 && name[length - 1] == TEXT('.'))
        name[length - 1] = 0;
    name[0] = towupper(name[0]);
}

void SelectDays(HWND list, DayMask daysHeld, DayMask mask)
{
    int item = 0;
    int i;

    for (i = 0; i < 8; i++)
    {
        DayMask bit = (DayMask)(1 << i);
        if (daysHeld & bit)
        {
            if (mask & bit)
                SendMessageW(list, LB_SETSEL, 1, item);
            item++;
        }
    }
}

DayMask ReadDayMask(HWND list, DayMask daysHeld)
{
    DayMask result = 0;
    int item = 0;
    int i;

    for (i = 0; i < 8; i++)
    {
        DayMask bit = (DayMask)(1 << i);
        if (daysHeld & bit)
        {
            // Any answer but 0, an error included, counts as selected.
            if (SendMessageW(list, LB_GETSEL, item, 0) != 0)
                result |= bit;
            item++;
        }
    }
    return result;
}

void FillDayList(HWND dlg, int slot, DayMask mask, int mode)
{
    int listId, spinId;
    WCHAR name[DAY_NAME_SIZE];
    int i;

    if (slot < 0 || slot >= ALARM_SLOTS)
        return;
    // Nothing to do, and nothing is sent: a list is rebuilt only when its mode changes.
    if (DayListMode[slot] == mode)
        return;

    listId = ALARM_CONTROL_ID(slot, IDC_ALARM_DAYS);
    spinId = ALARM_CONTROL_ID(slot, IDC_ALARM_DAYS_SPIN);
    SendDlgItemMessageW(dlg, listId, WM_SETREDRAW, 0, 0);
    SendDlgItemMessageW(dlg, listId, LB_RESETCONTENT, 0, 0);

    for (i = 0; i < 7; i++)
    {
        ReadDayName((mode == DLM_EXPANDED ? LOCALE_SDAYNAME1 : LOCALE_SABBREVDAYNAME1) + i, name);
        SendDlgItemMessageW(dlg, listId, LB_ADDSTRING, 0, (LPARAM)name);
    }

    // Compact mode shows every day as no selection under "All days" (IDS_ALL_DAYS);
    // expanded mode shows an empty selection as every day, ready to be cleared one by one.
    if (mode == DLM_COMPACT)
    {
        SetDlgItemTextW(dlg, spinId, LoadAppString(IDS_ALL_DAYS));
        if (mask == DAY_MASK_ALL)
            mask = 0;
    }
    else
    {
        SetDlgItemTextW(dlg, spinId, TEXT(""));
        if (mask == 0)
            mask = DAY_MASK_ALL;
    }

    SelectDays(GetDlgItem(dlg, listId), DAY_MASK_ALL, mask);
    DayListMode[slot] = mode;
    SendDlgItemMessageW(dlg, listId, WM_SETREDRAW, 1, 0);
}

// The slot of a control ID of the given offset, or -1. Only 5000 + 100 x slot + offset
// for slots 0 to 2 names a control of the screen; an ID such as 4904 or 5304 passes the
// multiple-of-100 test and still names none.
static int SlotOfControl(int id, int offset)
{
    int distance = id - ALARM_CONTROL_ID(0, offset);
    int slot;

    if (distance % IDC_ALARM_SLOT_STEP != 0)
        return -1;
    slot = distance / IDC_ALARM_SLOT_STEP;
    if (slot < 0 || slot >= ALARM_SLOTS)
        return -1;
    return slot;
}

void OnDaySpinNotify(HWND dlg, WPARAM wParam, LPARAM lParam)
{
    NMHDR *header = (NMHDR *)lParam;
    int slot = SlotOfControl((int)LOWORD(wParam), IDC_ALARM_DAYS_SPIN);
    HWND list;

    if (slot < 0 || header == NULL || header->code != DAY_SPIN_EXPANDING)
        return;
    list = GetDlgItem(dlg, ALARM_CONTROL_ID(slot, IDC_ALARM_DAYS));
    FillDayList(dlg, slot, ReadDayMask(list, DAY_MASK_ALL), DLM_EXPANDED);
}

void OnDayListCommand(HWND dlg, WPARAM wParam)
{
    int slot = SlotOfControl((int)LOWORD(wParam), IDC_ALARM_DAYS);
    HWND list;

    // In compact mode the focus changes nothing: the list is not even read.
    if (slot < 0 || HIWORD(wParam) != LBN_SETFOCUS || DayListMode[slot] != DLM_EXPANDED)
        return;
    list = GetDlgItem(dlg, ALARM_CONTROL_ID(slot, IDC_ALARM_DAYS));
    FillDayList(dlg, slot, ReadDayMask(list, DAY_MASK_ALL), DLM_COMPACT);
}
