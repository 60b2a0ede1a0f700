// Benchmark: how long a key press takes to reach the window's screen. It opens the phone's
// real window on the display (run it under xvfb-run on a machine without one), starts the
// alarm editor, and presses Down and Up in turn, each time timing from the moment the key
// event is queued to the moment the frame showing its effect has been presented.
//
//   key-latency-bench [--presses N] [--zoom N] [--window-shot FILE.png]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "phone/device/options.h"
#include "phone/device/phone.h"
#include "phone/device/screen.h"
#include "phone/device/sdl_library.h"
#include "phone/device/sdl_window.h"
#include "tools/alarms_program.h"

namespace {

void push_key(SDL_Keycode key, Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    phone::sdl().SDL_PushEvent(&e);
}

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char **argv) {
    int presses = 200, zoom = 2;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--presses" && i + 1 < argc)
            presses = std::max(1, std::atoi(argv[++i]));
        else if (a == "--zoom" && i + 1 < argc)
            zoom = std::clamp(std::atoi(argv[++i]), 1, 8);
        else if (a == "--window-shot" && i + 1 < argc)
            shot = argv[++i];
        else {
            std::fprintf(stderr, "usage: key-latency-bench [--presses N] [--zoom N] [--window-shot FILE.png]\n");
            return 2;
        }
    }
    std::string error;
    if (!phone::SdlWindow::start_video(error)) {
        std::fprintf(stderr, "key-latency-bench: no window can open (%s); run it under xvfb-run\n", error.c_str());
        return 1;
    }
    phone::Config config;
    config.virtual_time = false;
    phone::Phone phone(config);
    phone.add_program(alarms_program());
    phone::Process *editor = phone.launch("alarms");
    phone::Screen screen(phone);
    // The legend in the host's language, as velun-alarms shows it.
    auto window =
        phone::SdlWindow::open(phone, screen, zoom, error, phone::host_locale(phone::HostEnvironment::current()));
    if (!editor || !window) {
        std::fprintf(stderr, "key-latency-bench: %s\n", window ? "the alarm editor did not start" : error.c_str());
        return 1;
    }
    // Let the first frames settle.
    for (int i = 0; i < 10; ++i) window->frame(0);

    std::vector<double> latencies;
    int unseen = 0;
    for (int i = 0; i < presses && editor->running; ++i) {
        const SDL_Keycode key = i % 2 == 0 ? SDLK_DOWN : SDLK_UP;
        const std::uint64_t before = window->presents();
        const auto pressed = std::chrono::steady_clock::now();
        push_key(key, SDL_KEYDOWN);
        push_key(key, SDL_KEYUP);
        window->frame(phone::SdlWindow::kFrameMs);
        if (window->presents() == before) {
            ++unseen;  // the key changed nothing on the screen
            continue;
        }
        latencies.push_back(ms(window->last_present() - pressed));
    }
    if (!shot.empty() && !window->write_png(shot))
        std::fprintf(stderr, "key-latency-bench: cannot write %s\n", shot.c_str());
    window.reset();
    phone.kernel().power_off();

    if (latencies.empty()) {
        std::fprintf(stderr, "key-latency-bench: no key press changed the screen\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))]; };
    const double frame = 1000.0 / 60;
    std::printf("key presses shown: %zu (no change on screen: %d)\n", latencies.size(), unseen);
    std::printf("press to frame, ms: median %.2f  p95 %.2f  max %.2f\n", at(0.5), at(0.95), latencies.back());
    std::printf("as a share of one 60 Hz frame (%.2f ms): median %.3f  p95 %.3f  max %.3f\n", frame, at(0.5) / frame,
                at(0.95) / frame, latencies.back() / frame);
    return 0;
}
