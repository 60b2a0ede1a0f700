// The phone's speaker in the desktop window: SDL's audio plays the ringing tone while the
// phone's sound plays, at the phone's volume. A host without an audio device has a silent
// phone; the audio libraries' own complaints are kept off the terminal, and the window says
// once why there is no sound.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "phone/device/ring_tone.h"

namespace phone {

class Sound;

class Speaker {
public:
    // Null, with SDL's reason, when the host has no audio device SDL can open.
    static std::unique_ptr<Speaker> open(Sound &sound, int volume, std::string &error);
    ~Speaker();
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    // The phone's volume, 0 to 10, as it changes.
    void set_volume(int volume) { volume_ = volume; }

private:
    Speaker(Sound &sound, int volume) : sound_(sound), volume_(volume) {}
    static void fill(void *self, std::uint8_t *stream, int bytes);

    Sound &sound_;
    std::atomic<int> volume_;
    RingTone tone_;  // used on SDL's audio thread only
    std::uint32_t device_ = 0;
};

}  // namespace phone
