// TEMPORARY: a minimal GDI until the cairo/pango one lands. Removed on merge.
#include <windows.h>

#include <map>

#include "phone/gdi/gdi.h"
#include "phone/kernel/kernel.h"

namespace phone {
namespace {
struct Obj {
    DWORD pid;
    int type;
    LOGFONTW font;
};
std::map<std::uintptr_t, Obj> g_objs;
std::uintptr_t g_next = 0x40000;
HGDIOBJ make(int type, const LOGFONTW *lf = nullptr) {
    g_next += 4;
    Obj o{kernel().current_pid(), type, {}};
    if (lf) o.font = *lf;
    g_objs[g_next] = o;
    return reinterpret_cast<HGDIOBJ>(g_next);
}
}  // namespace
Gdi::Gdi(Kernel &k) {
    g_objs.clear();
    k.on_process_exit([](Process &p) { std::erase_if(g_objs, [&](auto &e) { return e.second.pid == p.pid; }); });
}
Gdi::~Gdi() { g_objs.clear(); }
std::size_t Gdi::object_count(DWORD pid) const {
    std::size_t n = 0;
    for (auto &[h, o] : g_objs) n += o.pid == pid;
    return n;
}
HDC Gdi::create_surface_dc(cairo_surface_t *, POINT, RECT) { return static_cast<HDC>(make(OBJ_DC)); }
void Gdi::release_dc(HDC dc) { g_objs.erase(reinterpret_cast<std::uintptr_t>(dc)); }
}  // namespace phone

using namespace phone;
HDC WINAPI CreateCompatibleDC(HDC) { return static_cast<HDC>(make(OBJ_MEMDC)); }
BOOL WINAPI DeleteDC(HDC h) { return g_objs.erase(reinterpret_cast<std::uintptr_t>(h)) != 0; }
int WINAPI GetDeviceCaps(HDC, int i) { return i == LOGPIXELSY || i == LOGPIXELSX ? kernel().config().dpi : 0; }
HGDIOBJ WINAPI GetStockObject(int i) { return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x1000 + 4 * i)); }
int WINAPI GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
    if (reinterpret_cast<std::uintptr_t>(h) == 0x1000 + 4 * SYSTEM_FONT) {
        LOGFONTW lf{};
        lf.lfHeight = -12;
        lf.lfWeight = FW_BOLD;
        std::u16string face = u"System";
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        if (pv && c >= static_cast<int>(sizeof lf)) *static_cast<LOGFONTW *>(pv) = lf;
        return sizeof lf;
    }
    auto it = g_objs.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == g_objs.end()) return 0;
    if (pv && c >= static_cast<int>(sizeof(LOGFONTW))) *static_cast<LOGFONTW *>(pv) = it->second.font;
    return sizeof(LOGFONTW);
}
HFONT WINAPI CreateFontIndirectW(const LOGFONTW *lf) { return static_cast<HFONT>(make(OBJ_FONT, lf)); }
BOOL WINAPI DeleteObject(HGDIOBJ h) { return g_objs.erase(reinterpret_cast<std::uintptr_t>(h)) != 0; }
HGDIOBJ WINAPI SelectObject(HDC, HGDIOBJ) { return nullptr; }
int WINAPI FillRect(HDC, const RECT *, HBRUSH) { return 1; }
COLORREF WINAPI SetTextColor(HDC, COLORREF) { return 0; }
COLORREF WINAPI SetBkColor(HDC, COLORREF) { return 0; }
int WINAPI SetBkMode(HDC, int) { return OPAQUE; }
DWORD WINAPI GetSysColor(int i) { return (i & SYS_COLOR_INDEX_FLAG) && (i & 0xff) == COLOR_WINDOWTEXT ? 0 : 0xFFFFFF; }
HBRUSH WINAPI GetSysColorBrush(int i) { return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(0x2000 + 4 * (i & 0xff))); }
