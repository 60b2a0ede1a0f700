#include "phone/device/speaker.h"

#include <dlfcn.h>

#include "phone/device/sdl_library.h"

namespace phone {

namespace {

// ALSA writes every error of its own on stderr, eight lines of them on a host without a
// sound card; SDL's one reason is what people need. Its handler takes printf's arguments.
void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}

void silence_alsa() {
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    // The library SDL will load, loaded first so that its handler can be set; kept for the
    // process, as SDL keeps it.
    void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&quiet_alsa);
}

std::string sdl_error(const char *what) {
    const char *why = sdl().SDL_GetError();
    return why && *why ? why : what;
}

}  // namespace

std::unique_ptr<Speaker> Speaker::open(Sound &sound, int volume, std::string &error) {
    static const bool silenced = (silence_alsa(), true);
    (void)silenced;
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdl_error("SDL could not start its audio");
        return nullptr;
    }
    std::unique_ptr<Speaker> speaker(new Speaker(sound, volume));
    SDL_AudioSpec want{};
    want.freq = RingTone::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &Speaker::fill;
    want.userdata = speaker.get();
    // SDL converts to whatever the device takes.
    speaker->device_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (speaker->device_ == 0) {
        error = sdl_error("SDL could not open an audio device");
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    sdl().SDL_PauseAudioDevice(speaker->device_, 0);
    return speaker;
}

Speaker::~Speaker() {
    sdl().SDL_CloseAudioDevice(device_);
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::fill(void *self, std::uint8_t *stream, int bytes) {
    auto *speaker = static_cast<Speaker *>(self);
    speaker->tone_.render(speaker->sound_, speaker->volume_, reinterpret_cast<float *>(stream),
                          bytes / static_cast<int>(sizeof(float)));
}

}  // namespace phone
