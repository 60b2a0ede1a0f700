// What the phone plays: PlaySoundW's state. The phone has one sound, its ringing tone, and
// plays whatever a program asks for as that tone: looping until stopped or replaced, or
// one round of it. The screen's audio output reads this state from its own thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace phone {

class Sound {
public:
    void play(bool loop) {
        looping_ = loop;
        ++generation_;
        playing_ = true;
    }
    void stop() { playing_ = false; }
    // One round of a sound that does not loop has been played.
    void finished(std::uint64_t generation) {
        if (generation_ == generation && !looping_) playing_ = false;
    }

    bool playing() const { return playing_; }
    bool looping() const { return looping_; }
    // Grows with each new sound, so that the output starts it from its beginning.
    std::uint64_t generation() const { return generation_; }

private:
    std::atomic<bool> playing_{false};
    std::atomic<bool> looping_{false};
    std::atomic<std::uint64_t> generation_{0};
};

}  // namespace phone
