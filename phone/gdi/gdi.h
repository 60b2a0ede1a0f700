// GDI on cairo and pango: device contexts, stock objects, fonts, pens, brushes, lines
// and text, with a count of live objects per process.
#pragma once

#include <windows.h>

#include <cairo.h>

#include <cstddef>

namespace phone {

class Kernel;

class Gdi {
public:
    explicit Gdi(Kernel &kernel);
    ~Gdi();
    // Live objects (DCs included, stock and system objects not) of a process.
    std::size_t object_count(DWORD pid) const;
    // A DC whose (0,0) is `origin` in `target` and which clips to `clip` (target coordinates).
    HDC create_surface_dc(cairo_surface_t *target, POINT origin, RECT clip);
    void release_dc(HDC dc);
};

}  // namespace phone
