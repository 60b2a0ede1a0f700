// GDI on cairo and pango: device contexts, stock objects, fonts, pens, brushes, lines
// and text, with a count of live objects per process.
//
// Every object made belongs to the process running when it is made (0 is the driver)
// and is freed when that process ends. Used only on the thread holding the baton.
#pragma once

#include <windows.h>

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "phone/gdi/engine.h"

namespace phone {

class Kernel;

class Gdi {
public:
    explicit Gdi(Kernel &kernel);
    ~Gdi();
    // The GDI of the calling thread's phone, for the platform functions.
    static Gdi &of_calling_thread();
    Gdi(const Gdi &) = delete;
    Gdi &operator=(const Gdi &) = delete;

    // Frees what an ended process left.
    void release_process(DWORD pid) { engine_.release_process(pid); }

    // Live GDI objects of a process, DCs included; stock objects and system brushes are
    // nobody's. Icons are counted apart.
    std::size_t object_count(DWORD pid) const { return engine_.object_count(pid); }
    std::size_t icon_count(DWORD pid) const { return engine_.icon_count(pid); }

    // A DC drawing into a window's backing surface: its (0, 0) is origin in target, and
    // it draws only inside clip (target coordinates). Given back with release_dc.
    HDC create_surface_dc(cairo_surface_t *target, POINT origin, RECT clip);
    void release_dc(HDC hdc);

    // Images from premultiplied ARGB pixels, row by row (null when the count does not
    // match the size). Bitmaps are freed with DeleteObject, icons with destroy_icon.
    HBITMAP create_bitmap_argb(int width, int height, std::vector<std::uint32_t> premultiplied_argb);
    HICON create_icon_argb(int width, int height, std::vector<std::uint32_t> premultiplied_argb);
    BOOL destroy_icon(HICON icon) { return engine_.destroy_icon(icon); }
    SIZE bitmap_size(HBITMAP bitmap) { return engine_.bitmap_size(bitmap); }
    SIZE icon_size(HICON icon) { return engine_.icon_size(icon); }
    // Draws a bitmap at its own size, its top-left corner at (x, y), blending by alpha.
    void draw_bitmap(HDC hdc, int x, int y, HBITMAP bitmap) { engine_.draw_bitmap(hdc, x, y, bitmap); }

    // The platform's functions go through here.
    gdi::Engine &engine() { return engine_; }
    // The fonts of the phone's text, which its bars and its window's legend draw with too.
    PangoFontMap *font_map() const { return engine_.font_map(); }
    DWORD current_pid() const;

private:
    Kernel &kernel_;
    gdi::Engine engine_;
};

}  // namespace phone
