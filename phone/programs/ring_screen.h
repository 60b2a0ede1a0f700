// clocknot's ringing screen: full screen in front of everything, the word for an alarm as
// its title, the alarm's description large, its time and today's date, and "Missed at ..."
// for an alarm that rings late; Dismiss on the left soft key, Snooze on the right. Back
// snoozes, and so does a screen nobody answers for five minutes or a phone switched off
// while it rings: an alarm is never lost. A snooze is a notification ten minutes later
// that starts "clocknot snooze N HH:MM U DUE". An alarm that comes due while one rings is
// queued by the ringing screen and shown when the first is answered.
//
// Every alarm the screen rings or holds is in the store all the while, as the snooze that
// keeps it (clocknot adds it before the screen is made): Snooze and the five minutes move
// it, Dismiss clears it. The third ring in a row that nobody answers is the last: the
// alarm is missed, and its snooze cleared.
#pragma once

#include <windows.h>

#include <deque>
#include <string>

#include "phone/programs/alarm_keys.h"

namespace phone {

// Rings in a row that nobody answers before the alarm stops, missed.
constexpr int most_unanswered_rings = 3;

// What a kept ring is while it is kept: one that rings is one more ring nobody answered until
// it is answered; one that waits behind another has not rung yet and counts for nothing.
enum class KeptRing { ringing, waiting };

// Keeps a ring of `slot` (for the alarm time `minutes`, after `unanswered` rings nobody
// answered) in the store as the snooze that five unanswered minutes from `now` make; replaces
// the snooze `kept` when the store still has it. Its handle, 0 when the store refused it.
DWORD keep_ring(DWORD kept, int slot, int minutes, int unanswered, KeptRing ring, const SYSTEMTIME &now);
// Logs `missed`: alarm `slot`, at `minutes`, rang three times and nobody answered.
void log_missed(int slot, int minutes);

// The ringing screen of this or another clocknot, or null when none rings.
HWND running_ring_screen();
// Queues the ring, kept in the store as `kept`, on `screen`, which rings already; false when
// it cannot.
bool queue_ring(HWND screen, const RingRequest &request, DWORD kept);

class RingScreen {
public:
    explicit RingScreen(HINSTANCE instance) : instance_(instance) {}
    ~RingScreen();
    RingScreen(const RingScreen &) = delete;
    RingScreen &operator=(const RingScreen &) = delete;

    // Makes the screen, brings it to the front and starts ringing the request, kept in the
    // store as `kept`; empty, or why it cannot.
    std::string show(const RingRequest &request, DWORD kept);
    // Until the last queued ring is answered.
    int run();

    static LRESULT CALLBACK WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

private:
    // An alarm of the screen: the request and the snooze that keeps it in the store.
    struct Ring {
        RingRequest request;
        DWORD kept = 0;
    };
    enum class Answer { Dismiss, Snooze, Unanswered };

    LRESULT message(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    void ring(const Ring &ring, bool from_queue);
    // The screen's texts for the ringing alarm, as its key says now.
    void fill_texts(const Alarm &alarm);
    // The ring is answered: the next queued one rings, or the screen closes.
    void answer(Answer how);
    // Moves the current ring's snooze to ten minutes from now.
    void snooze(int unanswered);

    HINSTANCE instance_;
    HWND window_ = nullptr;
    Ring current_;
    int minutes_ = 0;  // the time of the alarm that rings
    std::deque<Ring> queued_;
    HFONT big_ = nullptr;
    HFONT medium_ = nullptr;
};

}  // namespace phone
