#include "phone/testing/dialog_host.h"

#include <stdexcept>

#include "phone/testing/byte_builder.h"
#include "phone/user/window_manager.h"

namespace phone::testing {

namespace {

std::vector<std::uint8_t> g_template;
DLGPROC g_proc = nullptr;
bool g_running = false;

int DialogHostMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    return static_cast<int>(
        DialogBoxIndirectParamW(inst, reinterpret_cast<LPCDLGTEMPLATEW>(g_template.data()), nullptr, g_proc, 0));
}

}  // namespace

std::vector<std::uint8_t> dialog_template(const std::vector<DialogItem> &items, short cx, short cy) {
    Bytes b;
    b.u32(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT).u32(0);
    b.u16(static_cast<unsigned>(items.size()))
        .u16(0)
        .u16(0)
        .u16(static_cast<unsigned short>(cx))
        .u16(static_cast<unsigned short>(cy));
    b.u16(0).u16(0).str(u"");  // no menu, no class, no title
    b.u16(10).str(u"Nina");
    for (const DialogItem &item : items) {
        b.align(4).u32(item.style | WS_CHILD | WS_VISIBLE).u32(0);
        b.u16(static_cast<unsigned short>(item.x)).u16(static_cast<unsigned short>(item.y));
        b.u16(static_cast<unsigned short>(item.cx)).u16(static_cast<unsigned short>(item.cy)).u16(item.id);
        b.str(item.window_class).str(u"").u16(0);
    }
    return b.vec();
}

DialogHost::DialogHost(Phone &phone, const std::vector<DialogItem> &items, DLGPROC proc, const unsigned char *res,
                       std::size_t res_size) {
    if (g_running) throw std::logic_error("one dialog host at a time");
    g_template = dialog_template(items);
    g_proc = proc;
    g_running = true;
    phone.add_program({"dialog-host", &DialogHostMain, res, res_size});
    process_ = phone.launch("dialog-host");
    for (HWND h : phone.top_level())
        if (Window *w = phone.window(h); w && w->pid == process_->pid && phone.class_of(h) == u"#32770") dialog_ = h;
    if (!dialog_) {
        g_running = false;
        throw std::runtime_error("the dialog host's dialog did not open");
    }
}

DialogHost::~DialogHost() { g_running = false; }

}  // namespace phone::testing
