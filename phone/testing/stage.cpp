#include "phone/testing/stage.h"

#include <stdexcept>

#include "phone/testing/host_window.h"

namespace phone::testing {

namespace {

constexpr UINT kRun = WM_APP + 0x3F00;

}  // namespace

Stage::Stage(Phone &phone, std::string name) : phone_(phone) {
    phone_.add_program({name, &Stage::Main});
    starting_ = this;
    process_ = phone_.launch(name);
    starting_ = nullptr;
    if (!control_) throw std::runtime_error("the stage \"" + name + "\" did not start");
}

int Stage::Main(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
    Stage *stage = starting_;
    stage->instance_ = inst;
    // Hidden and never activated: the stage's own window takes no part in what is tested.
    stage->control_ = create_host_window(inst, {.class_name = u"StageControl", .proc = &Stage::Proc, .style = 0});
    if (!stage->control_) return 1;
    SetWindowLongPtrW(stage->control_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(stage));
    return run_message_loop();
}

LRESULT CALLBACK Stage::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto *stage = reinterpret_cast<Stage *>(GetWindowLongPtrW(h, GWL_USERDATA));
    if (stage && msg == kRun) {
        (*reinterpret_cast<std::function<void()> *>(lp))();
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

void Stage::run(std::function<void()> work) { SendMessageW(control_, kRun, 0, reinterpret_cast<LPARAM>(&work)); }

}  // namespace phone::testing
