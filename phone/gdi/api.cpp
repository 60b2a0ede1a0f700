// The platform's GDI functions, on the running phone's GDI.
#include <windows.h>

#include "phone/gdi/gdi.h"
#include "phone/kernel/kernel.h"
#include "phone/kernel/modules.h"

namespace {

phone::gdi::Engine &engine() { return phone::Gdi::of_calling_thread().engine(); }
DWORD pid() { return phone::kernel().current_pid(); }

}  // namespace

HDC WINAPI CreateCompatibleDC(HDC hdc) { return engine().create_compatible_dc(pid(), hdc); }
BOOL WINAPI DeleteDC(HDC hdc) { return engine().delete_dc(hdc); }
int WINAPI GetDeviceCaps(HDC hdc, int index) { return engine().device_caps(hdc, index); }
HGDIOBJ WINAPI GetStockObject(int i) { return engine().stock_object(i); }
int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) { return engine().get_object(h, c, pv); }
DWORD WINAPI GetObjectType(HGDIOBJ h) { return engine().object_type(h); }
HFONT WINAPI CreateFontIndirectW(const LOGFONTW *lplf) { return engine().create_font(pid(), lplf); }
BOOL WINAPI DeleteObject(HGDIOBJ ho) { return engine().delete_object(ho); }
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) { return engine().select_object(hdc, h); }
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    return engine().create_pen(pid(), iStyle, cWidth, color);
}
HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return engine().create_solid_brush(pid(), color); }

BOOL WINAPI Polyline(HDC hdc, const POINT *apt, int cpt) { return engine().polyline(hdc, apt, cpt); }
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) { return engine().move_to(hdc, x, y, lppt); }
BOOL WINAPI LineTo(HDC hdc, int x, int y) { return engine().line_to(hdc, x, y); }
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return engine().rectangle(hdc, left, top, right, bottom);
}
int WINAPI FillRect(HDC hDC, const RECT *lprc, HBRUSH hbr) { return engine().fill_rect(hDC, lprc, hbr); }
COLORREF WINAPI GetPixel(HDC hdc, int x, int y) { return engine().get_pixel(hdc, x, y); }

int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    return engine().draw_text(hdc, lpchText, cchText, lprc, format);
}
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT *lprect, LPCWSTR lpString, UINT c,
                        const int *lpDx) {
    return engine().ext_text_out(hdc, x, y, options, lprect, lpString, c, lpDx);
}
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    return engine().text_extent(hdc, lpString, c, psizl);
}
BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) { return engine().text_metrics(hdc, lptm); }
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) { return engine().set_text_colour(hdc, color); }
COLORREF WINAPI GetTextColor(HDC hdc) { return engine().text_colour(hdc); }
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) { return engine().set_bk_colour(hdc, color); }
COLORREF WINAPI GetBkColor(HDC hdc) { return engine().bk_colour(hdc); }
int WINAPI SetBkMode(HDC hdc, int mode) { return engine().set_bk_mode(hdc, mode); }
int WINAPI GetBkMode(HDC hdc) { return engine().bk_mode(hdc); }
BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) { return engine().draw_icon(hDC, X, Y, hIcon); }
BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) { return engine().icon_info(pid(), hIcon, piconinfo); }
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    return engine().bit_blt(hdc, x, y, cx, cy, hdcSrc, x1, y1, rop);
}

DWORD WINAPI GetSysColor(int nIndex) { return engine().sys_colour(nIndex); }
HBRUSH WINAPI GetSysColorBrush(int nIndex) { return engine().sys_colour_brush(nIndex); }
// Icons live in the GDI's table, as a kind DeleteObject does not take.
BOOL WINAPI DestroyIcon(HICON hIcon) { return engine().destroy_icon(hIcon); }

// An icon or bitmap resource of a module becomes an object of the loading process.
HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    std::optional<phone::ArgbImage> image = phone::kernel().modules().load_icon_image(hInstance, lpIconName);
    if (!image) return nullptr;
    return phone::Gdi::of_calling_thread().create_icon_argb(image->width, image->height, std::move(image->pixels));
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    std::optional<phone::ArgbImage> image = phone::kernel().modules().load_bitmap_image(hInstance, lpBitmapName);
    if (!image) return nullptr;
    return phone::Gdi::of_calling_thread().create_bitmap_argb(image->width, image->height, std::move(image->pixels));
}
