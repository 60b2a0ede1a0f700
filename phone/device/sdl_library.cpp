#include "phone/device/sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace phone {

namespace {

// SDL 2's stable name, the one its packages install for programs to load.
constexpr const char *kLibrary = "libSDL2-2.0.so.0";

SdlLibrary g_sdl;
std::string g_error;
void *g_lib = nullptr;

std::string load() {
    void *lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char *why = dlerror();
        return std::string("SDL cannot be loaded: ") + (why ? why : kLibrary);
    }
    // Never closed: SDL's video stays up until the process ends.
    g_lib = lib;
#define PHONE_SDL_RESOLVE(name)                                                                \
    g_sdl.SDL_##name = reinterpret_cast<decltype(g_sdl.SDL_##name)>(dlsym(lib, "SDL_" #name)); \
    if (!g_sdl.SDL_##name) return std::string(kLibrary) + " has no SDL_" #name;
    PHONE_SDL_FUNCTIONS(PHONE_SDL_RESOLVE)
#undef PHONE_SDL_RESOLVE
    return {};
}

}  // namespace

bool load_sdl(std::string &error) {
    static std::once_flag once;
    std::call_once(once, [] { g_error = load(); });
    error = g_error;
    return error.empty();
}

const SdlLibrary &sdl() { return g_sdl; }

void *sdl_function(const char *name) { return g_lib ? dlsym(g_lib, name) : nullptr; }

}  // namespace phone
