// STATIC: text (left, centred, right; wrapped unless told otherwise), icons and bitmaps
// from the program's resources.
#include <windows.h>

#include <string>

#include "phone/controls/controls.h"
#include "phone/kernel/utf.h"

namespace phone {
namespace {

// Paints text, icons and bitmaps for one window class, with a StaticState per window. WM_CREATE
// loads the image that the window text names and shrinks or grows the window to it. STM_SETICON
// and STM_SETIMAGE swap the image later, and WM_PAINT draws whichever handle is current. The
// owns_image flag travels with the handles and decides whether release_image destroys them or just
// forgets them.
struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    // Set by load_image alone; an image handed in by message leaves it false and stays the
    // sender's to delete.
    bool owns_image = false;  // loaded from a resource by the control itself
    bool focused = false;
};

// The mask drops modifier bits such as SS_CENTERIMAGE and SS_NOPREFIX, so callers can compare the
// result with ==.
DWORD type_of(HWND h) { return static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & SS_TYPEMASK; }

// A template names a static's image by ordinal; the dialog manager passes it as "#N".
const WCHAR *resource_name(const std::u16string &text) {
    // A lone "#" has no digits to parse and counts as a name.
    if (text.size() > 1 && text[0] == u'#') {
        // "#101" becomes the number 101, packed into a pointer by MAKEINTRESOURCE.
        unsigned long id = std::stoul(phone::to_utf8(text.substr(1)));
        return MAKEINTRESOURCE(id);
    }
    // Points into the caller's string, which must outlive the load call; load_image keeps it in a
    // local.
    return text.c_str();
}

void load_image(HWND h, StaticState &s) {
    const std::u16string name = window_text(h);
    // A static created without text starts empty and waits for STM_SETICON or STM_SETIMAGE.
    if (name.empty()) return;
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(h, GWL_HINSTANCE));
    if (type_of(h) == SS_ICON)
        s.icon = LoadIconW(inst, resource_name(name));
    else
        s.bitmap = LoadBitmapW(inst, resource_name(name));
    // A failed load leaves both handles null, and then nothing is owned.
    s.owns_image = s.icon || s.bitmap;
}

// Gives 0 x 0 when there is no image or its size can't be read; fit_to_image takes that as a
// reason to leave the window alone.
SIZE image_size(const StaticState &s) {
    BITMAP bm{};
    if (s.icon) {
        // An icon's size is its colour bitmap's.
        ICONINFO info{};
        if (!GetIconInfo(s.icon, &info)) return SIZE{0, 0};
        const bool known = GetObjectW(info.hbmColor, sizeof bm, &bm) != 0;
        // GetIconInfo hands out copies of both bitmaps, so they are deleted here once the size has
        // been read.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return known ? SIZE{bm.bmWidth, bm.bmHeight} : SIZE{0, 0};
    }
    if (s.bitmap && GetObjectW(s.bitmap, sizeof bm, &bm)) return SIZE{bm.bmWidth, bm.bmHeight};
    return SIZE{0, 0};
}

// An icon or bitmap static takes the size of its image, whatever the template said;
// with SS_CENTERIMAGE it keeps its size and centres the image instead.
void fit_to_image(HWND h, const StaticState &s) {
    SIZE size = image_size(s);
    if (size.cx <= 0 || (GetWindowLongW(h, GWL_STYLE) & SS_CENTERIMAGE)) return;
    SetWindowPos(h, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window's top-left corner, or with SS_CENTERIMAGE half the space left over: a 7 x 3 image in
// 20 x 10 starts at 6, 3. An image larger than the window gets a negative origin and is cut on
// both sides.
POINT image_origin(HWND h, const StaticState &s) {
    if (!(GetWindowLongW(h, GWL_STYLE) & SS_CENTERIMAGE)) return POINT{0, 0};
    RECT rc;
    GetClientRect(h, &rc);
    SIZE size = image_size(s);
    return POINT{(rc.right - size.cx) / 2, (rc.bottom - size.cy) / 2};
}

// A bitmap at its own size, copied from a memory DC that holds it.
void draw_bitmap(HDC dc, POINT at, HBITMAP bitmap) {
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof bm, &bm)) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    // Selecting fails if the bitmap already sits in another DC; then nothing is drawn.
    if (old) {
        BitBlt(dc, at.x, at.y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
        // Put the old bitmap back so that the image is free again for its owner to delete or
        // select.
        SelectObject(source, old);
    }
    DeleteDC(source);
}

// Clears the handles as well, so a second call finds nothing to destroy.
void release_image(StaticState &s) {
    if (s.owns_image) {
        if (s.icon) DestroyIcon(s.icon);
        if (s.bitmap) DeleteObject(s.bitmap);
    }
    s.icon = nullptr;
    s.bitmap = nullptr;
    s.owns_image = false;
}

void paint(HWND h, HDC dc, StaticState &s) {
    control_colors(h, dc, WM_CTLCOLORSTATIC);
    RECT rc;
    GetClientRect(h, &rc);
    DWORD type = type_of(h);
    if (type == SS_ICON || type == SS_BITMAP) {
        POINT at = image_origin(h, s);
        if (s.icon) DrawIcon(dc, at.x, at.y, s.icon);
        if (s.bitmap) draw_bitmap(dc, at, s.bitmap);
    } else {
        const std::u16string t = window_text(h);
        if (s.font) SelectObject(dc, s.font);
        SetBkMode(dc, TRANSPARENT);
        DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
        UINT fmt = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        fmt |= type == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
        if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
        // DT_VCENTER works only together with DT_SINGLELINE, so centred text stays on one line.
        if (style & SS_CENTERIMAGE) fmt |= DT_VCENTER | DT_SINGLELINE;
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &rc, fmt | DT_EXPANDTABS);
    }
    // Drawn last, so that the frame lies over the text or image.
    if (s.focused) {
        draw_frame(dc, rc, kFocusColor);
    }
}

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    std::shared_ptr<StaticState> state = control_state<StaticState>(h);
    if (!state) return DefWindowProcW(h, msg, wp, lp);
    // The shared pointer above keeps this reference valid until the handler returns.
    StaticState &s = *state;
    if (auto r = font_message(h, s.font, msg, wp, lp)) return *r;
    switch (msg) {
        case WM_CREATE: {
            DWORD type = type_of(h);
            // Only image types read their text as a resource name; a text static shows "#5" as it
            // stands.
            if (type == SS_ICON || type == SS_BITMAP) {
                load_image(h, s);
                fit_to_image(h, s);
            }
            return 0;
        }
        case WM_DESTROY:
            release_image(s);
            return 0;
        case WM_PAINT:
            return paint_control(h, [&](HDC dc) { paint(h, dc, s); });
        case WM_ERASEBKGND:
            return 1;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case STM_SETICON:
        case STM_SETIMAGE: {
            LRESULT old =
                reinterpret_cast<LRESULT>(s.icon ? static_cast<HANDLE>(s.icon) : static_cast<HANDLE>(s.bitmap));
            release_image(s);
            // STM_SETICON carries the icon in wp; STM_SETIMAGE has the image type in wp and the
            // handle in lp.
            if (msg == STM_SETICON || wp == IMAGE_ICON)
                s.icon = reinterpret_cast<HICON>(msg == STM_SETICON ? wp : static_cast<WPARAM>(lp));
            else
                s.bitmap = reinterpret_cast<HBITMAP>(lp);
            fit_to_image(h, s);
            InvalidateRect(h, nullptr, TRUE);
            return old;
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(s.icon);
        case STM_GETIMAGE:
            return wp == IMAGE_ICON ? reinterpret_cast<LRESULT>(s.icon) : reinterpret_cast<LRESULT>(s.bitmap);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            s.focused = msg == WM_SETFOCUS;
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        default:
            return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace

// The state type given here must match the one StaticProc asks control_state for.
void register_static_class(WindowManager &wm) {
    wm.register_system_class(u"STATIC", StaticProc, WindowState::of<StaticState>());
}

}  // namespace phone
