#include "phone/testing/test_program.h"

namespace phone::testing {

void TestProgram::install(Kernel &kernel, int template_id, Handler handler) {
    template_id_ = template_id;
    handler_ = std::move(handler);
    instance_ = nullptr;
    dialog_ = nullptr;
    kernel.add_program(ProgramInfo{"testprogram", &Main, phone_test_program_res, phone_test_program_res_size});
}

int TestProgram::Main(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    instance_ = inst;
    HRSRC r = FindResourceW(inst, MAKEINTRESOURCEW(template_id_), RT_DIALOG);
    if (!r) return -2;
    auto tmpl = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(inst, r)));
    return static_cast<int>(DialogBoxIndirectParamW(inst, tmpl, nullptr, &Proc, 0));
}

INT_PTR CALLBACK TestProgram::Proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) dialog_ = dlg;
    if (handler_) return handler_(dlg, msg, wp, lp);
    return msg == WM_INITDIALOG;
}

}  // namespace phone::testing
