#include "app/shared_resources.h"

HINSTANCE AppInstance = NULL;
OSVERSIONINFO OsVersion;
WCHAR StringBuffer[STRING_BUFFER_SIZE];
HMODULE SystemResourceLibrary = NULL;
HFONT NormalFont = NULL;
HFONT LinkFont = NULL;
HFONT BoldFont = NULL;

LPWSTR LoadAppString(UINT id)
{
    LoadStringW(AppInstance, id, StringBuffer, STRING_BUFFER_SIZE);
    return StringBuffer;
}

LPWSTR LoadSystemString(UINT id)
{
    // A load that failed at start is tried again on every call, whatever the version.
    if (SystemResourceLibrary == NULL)
        LoadSystemResourceLibrary();

    if (OsVersion.dwMajorVersion >= 4)
    {
        // Without the library there is no string: a null instance would mean our own module.
        if (SystemResourceLibrary == NULL ||
            LoadStringW((HINSTANCE)SystemResourceLibrary, id, StringBuffer, STRING_BUFFER_SIZE) == 0)
            StringBuffer[0] = 0;
        return StringBuffer;
    }

    // Older phones have no such strings; these stand for them in every language.
    if (id == IDS_SYS_CLOCK)
        wcscpy(StringBuffer, TEXT("Clock"));
    else if (id == IDS_SYS_ALARM)
        wcscpy(StringBuffer, TEXT("Alarm"));
    return StringBuffer;
}

void LoadSystemResourceLibrary()
{
    if (SystemResourceLibrary == NULL)
        SystemResourceLibrary = LoadLibraryW(TEXT("\\windows\\tapres.dll"));
}

void FreeSystemResourceLibrary()
{
    if (SystemResourceLibrary != NULL)
    {
        FreeLibrary(SystemResourceLibrary);
        SystemResourceLibrary = NULL;
    }
}

void CreateSharedFonts()
{
    HDC dc = CreateCompatibleDC(NULL);
    LOGFONT lf;

    // Everything not set below stays as the stock system font has it.
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(LOGFONT), &lf);
    if (OsVersion.dwMajorVersion >= 4)
        lf.lfQuality = CLEARTYPE_QUALITY;

    // Nine points at the screen's resolution; negative asks for the character height.
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    lf.lfHeight = (-9 * dpi) / 72;

    NormalFont = CreateFontIndirectW(&lf);
    lf.lfUnderline = 1;
    LinkFont = CreateFontIndirectW(&lf);
    lf.lfUnderline = 0;
    lf.lfWeight = FW_BOLD;
    BoldFont = CreateFontIndirectW(&lf);

    DeleteDC(dc);
}

void DeleteSharedFonts()
{
    DeleteObject(BoldFont);
    DeleteObject(NormalFont);
    DeleteObject(LinkFont);
}
