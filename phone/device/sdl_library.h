// SDL, loaded when the first window is about to open instead of when the program starts:
// a phone that plays a key script headless never maps SDL nor the display libraries it
// brings. SDL's headers give the types and constants; its functions are called through
// the table here, resolved from the library once.
#pragma once

#include <SDL.h>

#include <string>

namespace phone {

// Every SDL function the phone calls, by its name without the prefix. The table's members
// keep the prefix (sdl().SDL_CreateWindow), which also keeps them clear of the platform
// headers' macros (CreateWindow).
// clang-format off
#define PHONE_SDL_FUNCTIONS(X)                                                                                \
    X(GetError) X(SetHint) X(InitSubSystem) X(CreateWindow) X(DestroyWindow) X(GetWindowSurface)             \
    X(UpdateWindowSurface) X(UpdateWindowSurfaceRects) X(FillRect) X(MapRGB) X(ConvertPixels)                \
    X(StartTextInput) X(StopTextInput) X(WaitEventTimeout) X(PollEvent) X(PushEvent) X(QuitSubSystem)          \
    X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice) X(GetCurrentVideoDriver)                     \
    X(GetDisplayUsableBounds) X(SetWindowTitle)
// clang-format on

struct SdlLibrary {
#define PHONE_SDL_POINTER(name) decltype(&::SDL_##name) SDL_##name = nullptr;
    PHONE_SDL_FUNCTIONS(PHONE_SDL_POINTER)
#undef PHONE_SDL_POINTER
};

// Loads SDL on the first call and keeps it for the process. False, with the reason, when
// the library or one of its functions is missing.
bool load_sdl(std::string &error);

// The loaded functions; only after load_sdl has succeeded.
const SdlLibrary &sdl();

// Another function of the loaded SDL, by its full name, for code that needs SDL's
// platform headers (SDL_syswm.h) to call it; null before load_sdl or when SDL has none.
void *sdl_function(const char *name);

}  // namespace phone
