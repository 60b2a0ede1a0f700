/*
 * Samples are made one by one from a position within the current sound; a new generation number
 * restarts the pattern, and each completed round is reported back to the Sound.
 */
#include "phone/device/ring_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "phone/kernel/sound.h"

namespace phone {

namespace {

constexpr double kPitch = 880;
constexpr double kLoudest = 0.8;                   // at volume 10, below the sample range's end
constexpr std::uint64_t kRound = RingTone::kRate;  // one second: beep, pause, beep, silence

bool beeping(std::uint64_t at) {
    // Multiplying before dividing keeps the milliseconds exact to the whole number: sample 14400
    // gives 300, the start of the second beep.
    std::uint64_t ms = at % kRound * 1000 / RingTone::kRate;
    return ms < 200 || (ms >= 300 && ms < 500);
}

}  // namespace

void RingTone::render(Sound &sound, int volume, float *out, int frames) {
    const double amplitude = kLoudest * std::clamp(volume, 0, 10) / 10.0;
    for (int i = 0; i < frames; ++i) {
        if (!sound.playing()) {
            out[i] = 0;
            continue;
        }
        // A sound that replaces another begins with its own first beep, even in the middle of a
        // buffer.
        if (sound.generation() != generation_) generation_ = sound.generation(), position_ = 0;
        out[i] = beeping(position_)
                     ? static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * kPitch * position_ / kRate))
                     : 0.0f;
        if (++position_ % kRound == 0) sound.finished(generation_);
    }
}

}  // namespace phone
