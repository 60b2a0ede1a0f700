// Everything GDI does, with the owning process passed in by the caller: the platform's
// functions and the window manager's and controls' helpers reach it through phone::Gdi,
// which supplies the running process. Used on the thread holding the baton only.
#pragma once

#include <windows.h>

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "phone/gdi/objects.h"
#include "phone/gdi/syscolors.h"
#include "phone/gdi/text.h"
#include "phone/kernel/config.h"

namespace phone::gdi {

class Engine {
public:
    // Screen size and dpi are read from the config whenever they are asked for.
    explicit Engine(const Config &config);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The fonts GDI's text is drawn with, for the phone's own text beside it.
    PangoFontMap *font_map() const { return text_.font_map(); }

    // Failures report their error code here (the platform's SetLastError).
    void set_error_sink(std::function<void(DWORD)> sink) { error_sink_ = std::move(sink); }

    // ---- objects
    HDC create_compatible_dc(DWORD pid, HDC hdc);
    BOOL delete_dc(HDC hdc);
    int device_caps(HDC hdc, int index);
    HGDIOBJ stock_object(int index);
    int get_object(HGDIOBJ h, int size, void *out);
    DWORD object_type(HGDIOBJ h);
    HFONT create_font(DWORD pid, const LOGFONTW *lf);
    HPEN create_pen(DWORD pid, int style, int width, COLORREF colour);
    HBRUSH create_solid_brush(DWORD pid, COLORREF colour);
    BOOL delete_object(HGDIOBJ h);
    HGDIOBJ select_object(HDC hdc, HGDIOBJ h);

    // ---- lines and areas
    BOOL polyline(HDC hdc, const POINT *points, int count);
    BOOL move_to(HDC hdc, int x, int y, POINT *previous);
    BOOL line_to(HDC hdc, int x, int y);
    BOOL rectangle(HDC hdc, int left, int top, int right, int bottom);
    int fill_rect(HDC hdc, const RECT *rc, HBRUSH brush);
    COLORREF get_pixel(HDC hdc, int x, int y);

    // ---- text
    int draw_text(HDC hdc, LPCWSTR text, int count, RECT *rc, UINT format);
    BOOL ext_text_out(HDC hdc, int x, int y, UINT options, const RECT *rc, LPCWSTR text, UINT count, const int *dx);
    BOOL text_extent(HDC hdc, LPCWSTR text, int count, SIZE *size);
    BOOL text_metrics(HDC hdc, TEXTMETRICW *tm);
    COLORREF set_text_colour(HDC hdc, COLORREF colour);
    COLORREF text_colour(HDC hdc);
    COLORREF set_bk_colour(HDC hdc, COLORREF colour);
    COLORREF bk_colour(HDC hdc);
    int set_bk_mode(HDC hdc, int mode);
    int bk_mode(HDC hdc);

    // ---- system colours (indexes with SYS_COLOR_INDEX_FLAG)
    DWORD sys_colour(int index);
    HBRUSH sys_colour_brush(int index);

    // ---- images
    // Pixels are premultiplied ARGB, row by row; null for a size that does not match.
    HBITMAP create_bitmap_argb(DWORD pid, int width, int height, std::vector<std::uint32_t> pixels);
    HICON create_icon_argb(DWORD pid, int width, int height, std::vector<std::uint32_t> pixels);
    BOOL destroy_icon(HICON icon);
    SIZE bitmap_size(HBITMAP bitmap);  // 0 x 0 for no bitmap
    SIZE icon_size(HICON icon);
    BOOL draw_bitmap(HDC hdc, int x, int y, HBITMAP bitmap);
    BOOL draw_icon(HDC hdc, int x, int y, HICON icon);
    // GetIconInfo: new bitmaps of the icon's colours and of its mask (set where it is
    // transparent, one bit a pixel), the caller's to delete; the hot spot is its centre.
    BOOL icon_info(DWORD pid, HICON icon, ICONINFO *info);
    // BitBlt with SRCCOPY, the one raster operation the phone draws; any other fails.
    BOOL bit_blt(HDC hdc, int x, int y, int cx, int cy, HDC source, int sx, int sy, DWORD rop);

    // ---- device contexts on the window manager's surfaces
    // A DC whose (0, 0) is origin in target, drawing only inside clip (target coordinates).
    HDC create_surface_dc(DWORD pid, cairo_surface_t *target, POINT origin, RECT clip);
    // Ends a surface DC; what was selected into it stays alive. Harmless for a DC already gone.
    void release_dc(HDC hdc);

    // ---- bookkeeping
    std::size_t object_count(DWORD pid) const { return table_.count(pid); }
    std::size_t icon_count(DWORD pid) const { return table_.icon_count(pid); }
    // Frees everything a process left behind.
    void release_process(DWORD pid);

private:
    struct Canvas;
    DcObject *dc(HDC hdc);
    Object *object(HGDIOBJ h);
    const FontFace &face_of(DcObject &dc);
    Handle add(DWORD pid, Kind kind, auto data, bool permanent = false);
    Handle add_image(DWORD pid, Kind kind, int width, int height, std::vector<std::uint32_t> &pixels);
    void deselect_all(DcObject &dc);
    void draw_pen_path(DcObject &dc, const POINT *points, int count);
    BOOL draw_surface(HDC hdc, int x, int y, const SurfaceRef &pixels);
    void fail(DWORD error);

    const Config &config_;
    TextEngine text_;
    ObjectTable table_;
    std::array<Handle, SYSTEM_FONT + 1> stock_{};
    Handle default_bitmap_ = 0;
    std::array<Handle, kSystemColours> sys_brushes_{};
    std::function<void(DWORD)> error_sink_;
};

}  // namespace phone::gdi
