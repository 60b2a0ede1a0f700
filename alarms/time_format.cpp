#include "alarms/time_format.h"

#include "alarms/alarm_ids.h"

WCHAR TimeFormat[100];

// Reads one locale item into a terminated string, whatever the query did: a failed query
// leaves the buffer empty, an answer too long for it is cut to fit.
static void ReadLocaleItem(LCTYPE item, WCHAR *buffer, int capacity)
{
    buffer[0] = 0;
    GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, capacity);
    buffer[capacity - 1] = 0;
}

void BuildTimeFormat(void)
{
    WCHAR leadingZero[5];
    WCHAR clock[5];
    WCHAR separator[10];
    WCHAR picture[100];
    const WCHAR *formatTemplate;
    BOOL noLeadingZero;

    ReadLocaleItem(LOCALE_ITLZERO, leadingZero, 5);
    ReadLocaleItem(LOCALE_ITIME, clock, 5);
    ReadLocaleItem(LOCALE_STIME, separator, 10);
    noLeadingZero = wcscmp(leadingZero, TEXT("0")) == 0;

    if (wcscmp(clock, TEXT("0")) != 0)
    {
        formatTemplate = noLeadingZero ? TEXT("H%smm") : TEXT("HH%smm");
    }
    else
    {
        ReadLocaleItem(LOCALE_STIMEFORMAT, picture, 100);
        // Only a picture that starts with the designator "tt" puts it in front.
        if (picture[0] == TEXT('t') && picture[1] == TEXT('t'))
            formatTemplate = noLeadingZero ? TEXT("tt h%smm") : TEXT("tt hh%smm");
        else
            formatTemplate = noLeadingZero ? TEXT("h%smm tt") : TEXT("hh%smm tt");
    }

    wsprintfW(TimeFormat, formatTemplate, separator);
}

void SetPickerMinutes(HWND hDlg, int pickerId, short minutes, SYSTEMTIME *baseTime)
{
    // No range check: a stored 24:00 goes to the picker as it is.
    baseTime->wHour = (WORD)(minutes / 60);
    baseTime->wMinute = (WORD)(minutes % 60);
    baseTime->wSecond = 0;
    SendDlgItemMessageW(hDlg, pickerId, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)baseTime);
}

short GetPickerMinutes(HWND hDlg, int pickerId)
{
    SYSTEMTIME time = {0};
    short minutes = ALARM_DEFAULT_MINUTES;

    if (SendDlgItemMessageW(hDlg, pickerId, DTM_GETSYSTEMTIME, 0, (LPARAM)&time) == GDT_VALID)
        minutes = (short)(time.wHour * 60 + time.wMinute);
    return minutes;
}
