#include "phone/gdi/gdi.h"

#include "phone/kernel/kernel.h"

namespace phone {

Gdi::Gdi(Kernel &kernel) : kernel_(kernel), engine_(kernel.config()) {
    engine_.set_error_sink([](DWORD error) { SetLastError(error); });
    kernel_.count_at_exit("gdi", [this](DWORD pid) { return engine_.object_count(pid); });
}

Gdi::~Gdi() = default;

Gdi &Gdi::of_calling_thread() { return phone::kernel().part<Gdi>(); }

DWORD Gdi::current_pid() const { return kernel_.current_pid(); }

HDC Gdi::create_surface_dc(cairo_surface_t *target, POINT origin, RECT clip) {
    return engine_.create_surface_dc(current_pid(), target, origin, clip);
}

void Gdi::release_dc(HDC hdc) { engine_.release_dc(hdc); }

HBITMAP Gdi::create_bitmap_argb(int width, int height, std::vector<std::uint32_t> premultiplied_argb) {
    return engine_.create_bitmap_argb(current_pid(), width, height, std::move(premultiplied_argb));
}

HICON Gdi::create_icon_argb(int width, int height, std::vector<std::uint32_t> premultiplied_argb) {
    return engine_.create_icon_argb(current_pid(), width, height, std::move(premultiplied_argb));
}

}  // namespace phone
