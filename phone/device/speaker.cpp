#include "phone/device/speaker.h"

#include "phone/device/sdl_library.h"

namespace phone {

std::unique_ptr<Speaker> Speaker::open(Sound &sound, int volume) {
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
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
