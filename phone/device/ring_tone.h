// The phone's ringing tone as samples: what the speaker plays while the phone's sound
// (PlaySoundW) plays. Two short beeps of 880 Hz each second, at the phone's volume.
#pragma once

#include <cstdint>

namespace phone {

class Sound;

class RingTone {
public:
    static constexpr int kRate = 48000;

    // Fills `frames` mono samples from the sound's state and the volume (0 to 10); a
    // sound that does not loop ends after one round.
    void render(Sound &sound, int volume, float *out, int frames);

private:
    std::uint64_t generation_ = 0;  // the sound being played
    std::uint64_t position_ = 0;    // samples into it
};

}  // namespace phone
