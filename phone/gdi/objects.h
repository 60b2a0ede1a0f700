// The GDI object table: pens, brushes, fonts, bitmaps, icons and device contexts under
// small handle values, each owned by a process.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "phone/gdi/surface.h"
#include "phone/kernel/handle_table.h"
#include "phone/gdi/text.h"

namespace phone::gdi {

using Handle = std::uint32_t;  // 0 is no object

enum class Kind { Pen, Brush, Font, Bitmap, Icon, MemoryDc, SurfaceDc };

struct PenObject {
    LOGPEN log{};
};

struct BrushObject {
    LOGBRUSH log{};
};

struct FontObject {
    LOGFONTW log{};
    std::shared_ptr<const FontFace> face;  // found on first use
};

struct BitmapObject {
    SurfaceRef pixels;
    WORD bits_per_pixel = 32;
    Handle selected_in = 0;  // a bitmap is selected into one memory DC at most
};

struct IconObject {
    SurfaceRef pixels;
};

struct DcObject {
    SurfaceRef target;  // a surface DC's drawing surface; a memory DC draws into its bitmap
    POINT origin{};     // where the DC's (0, 0) lies in the target
    RECT clip{};        // in target coordinates
    Handle pen = 0, brush = 0, font = 0, bitmap = 0;
    COLORREF text_colour = RGB(0, 0, 0);
    COLORREF bk_colour = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    POINT position{};  // the current position of MoveToEx and LineTo
    // The target's colour may still be known outside what was drawn on it (known_colour):
    // false once this DC found it unknown, as a surface never becomes known again.
    bool maybe_blank = false;
};

struct Object {
    Kind kind;
    DWORD owner = 0;
    // Stock objects and the system colour brushes: nobody's, never counted, never freed.
    bool permanent = false;
    int selections = 0;  // how many DCs have it selected
    std::variant<PenObject, BrushObject, FontObject, BitmapObject, IconObject, DcObject> data;

    template <class T>
    T &as() {
        return std::get<T>(data);
    }
    bool is_dc() const { return kind == Kind::MemoryDc || kind == Kind::SurfaceDc; }
};

class ObjectTable {
public:
    Handle add(Object object);
    Object *find(Handle h);
    const Object *find(Handle h) const;
    // Null unless h is an object of that kind.
    Object *find(Handle h, Kind kind);
    void erase(Handle h);

    // Live objects of a process, icons left out (the platform counts them elsewhere).
    std::size_t count(DWORD pid) const;
    std::size_t icon_count(DWORD pid) const;
    std::vector<Handle> owned_by(DWORD pid) const;
    std::vector<Handle> dcs() const;

private:
    HandleTable<Handle, std::unique_ptr<Object>> objects_;
    // Values stay small and keep their two low bits clear; none is used twice.
    Handle next_ = 0x10000;
};

// Handles as the platform's types.
inline Handle handle_of(const void *h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    return v > UINT32_MAX ? 0 : static_cast<Handle>(v);
}
template <class H>
H to_handle(Handle h) {
    return reinterpret_cast<H>(static_cast<std::uintptr_t>(h));
}

}  // namespace phone::gdi
