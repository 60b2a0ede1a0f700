// clocknot's ringing screen: full screen in front of everything, the word for an alarm as
// its title, the alarm's description large, its time and today's date; Dismiss on the
// left soft key, Snooze on the right. Back snoozes, and so does a screen nobody answers
// for five minutes or a phone switched off while it rings: an alarm is never lost. A
// snooze is a notification ten minutes later that starts "clocknot snooze N". An alarm
// that comes due while one rings is queued by the ringing screen and shown when the first
// is answered.
#pragma once

#include <windows.h>

#include <deque>

#include "phone/programs/alarm_keys.h"

namespace phone {

// Queues the ring on a screen that rings already, of this or another clocknot; false when
// none rings.
bool hand_ring_to_running_screen(const RingRequest &request);

class RingScreen {
public:
    explicit RingScreen(HINSTANCE instance) : instance_(instance) {}
    ~RingScreen();
    RingScreen(const RingScreen &) = delete;
    RingScreen &operator=(const RingScreen &) = delete;

    // Makes the screen, brings it to the front and starts ringing; false when it cannot.
    bool show(const RingRequest &request);
    // Until the last queued ring is answered.
    int run();

    static LRESULT CALLBACK WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

private:
    LRESULT message(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    void ring(const RingRequest &request);
    void fill_texts();
    // The ring is answered: the next queued one rings, or the screen closes.
    void answer(bool snooze);
    void snooze();

    HINSTANCE instance_;
    HWND window_ = nullptr;
    RingRequest current_;
    std::deque<RingRequest> queued_;
    HFONT big_ = nullptr;
    HFONT medium_ = nullptr;
};

}  // namespace phone
