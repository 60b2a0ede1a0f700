/*
 * Carries out parsed script words on a phone. check goes through the words without running them,
 * keeping a projected clock, and returns the first that cannot work; play does not call it, so a
 * caller who wants bad words refused up front must do so first. play hands each action to the
 * phone, its kernel, its windows or the screen. What goes wrong there is counted and written to
 * the stream through problem, and play returns normally so the next word can follow.
 */
#include "phone/device/script_player.h"

#include <stdexcept>
#include <type_traits>

#include "phone/device/window_dump.h"
#include "phone/kernel/locale.h"
#include "phone/kernel/locale_data.h"
#include "phone/kernel/calendar.h"
#include "phone/kernel/utf.h"
#include "phone/user/window_manager.h"

namespace phone {

namespace {

// Joins the call operators of several lambdas in one object, from which std::visit picks by the
// type held. An Action alternative without a matching lambda does not compile.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

namespace {

// Writes a time in the same DateTimeText::Minutes form that at: is read in.
std::string local_time_text(std::int64_t local_ms) {
    SYSTEMTIME t{};
    civil_from_epoch_ms(local_ms, t);
    return format_date_time(t, DateTimeText::Minutes);
}

}  // namespace

std::optional<ScriptError> ScriptPlayer::check(std::span<const ScriptWord> words) const {
    // The clock reaches at least this far before each word: at: may not go back from it.
    std::int64_t earliest = phone_.kernel().local_epoch_ms();
    for (const ScriptWord &w : words) {
        // parse_word caps a wait at kMaxScriptWaitMs, so the cast to a signed value loses nothing
        // for parsed words.
        if (auto *wait = std::get_if<script::Wait>(&w.action)) earliest += static_cast<std::int64_t>(wait->ms);
        if (auto *at = std::get_if<script::At>(&w.action)) {
            // Equal times pass: from 09:00, wait:60000 followed by at: 09:01 is accepted, while
            // wait:60001 makes the same at: one millisecond late.
            if (at->local_ms < earliest)
                return ScriptError{w.position, w.source,
                                   "the phone's clock is at " + local_time_text(earliest) + " by then, later than " +
                                       local_time_text(at->local_ms)};
            earliest = at->local_ms;
        }
        if (auto *start = std::get_if<script::Start>(&w.action); start && !phone_.kernel().find_program(start->program))
            return ScriptError{w.position, w.source, "the phone has no program \"" + start->program + "\""};
        if (auto *locale = std::get_if<script::SetLocale>(&w.action); locale && !LocaleData::known(locale->name))
            return ScriptError{w.position, w.source, "the phone does not know the locale " + locale->name};
    }
    return std::nullopt;
}

// Builds a ScriptError just for its message(), so problems met while playing read like parse
// errors.
void ScriptPlayer::problem(const ScriptWord &word, const std::string &what) {
    ++problems_;
    err_ << "velun-alarms: " << ScriptError{word.position, word.source, what}.message() << "\n";
}

// Such a word counts in both totals, so unwritten() is never more than problems().
void ScriptPlayer::output_problem(const ScriptWord &word, const std::string &what) {
    ++unwritten_;
    problem(word, what);
}

// Null when no window has the class; both callers test for that before they post.
HWND ScriptPlayer::top_level_of_class(const std::string &window_class) const {
    // The frontmost one when there are several.
    return phone_.find_window(to_utf16(window_class));
}

void ScriptPlayer::play(const ScriptWord &word) {
    std::visit(Overloaded{
                   [&](const script::Key &k) { phone_.press(static_cast<BYTE>(k.vk)); },
                   [&](const script::Text &t) { phone_.type(to_utf16(t.text)); },
                   [&](const script::Wait &w) { phone_.advance(w.ms); },
                   [&](const script::At &a) {
                       // The real clock is read again because check works only with a lower bound.
                       // Returning on an earlier target also keeps the difference from going
                       // negative, which the unsigned cast would turn into a huge advance.
                       std::int64_t now = phone_.kernel().local_epoch_ms();
                       if (a.local_ms < now)
                           return problem(word, "the phone's clock has passed " + local_time_text(a.local_ms));
                       phone_.advance(static_cast<std::uint64_t>(a.local_ms - now));
                   },
                   [&](const script::Shot &s) {
                       std::string error;
                       if (!screen_.write_png(s.file, error)) output_problem(word, error);
                   },
                   [&](const script::Dump &d) {
                       std::string error;
                       if (!write_window_dump(phone_, d.file, error)) output_problem(word, error);
                   },
                   [&](const script::Start &s) {
                       // check asks only whether the program exists, so a launch can still fail
                       // here.
                       if (!phone_.launch(s.program, to_utf16(s.cmdline)))
                           problem(word, "the program \"" + s.program + "\" did not start");
                   },
                   [&](const script::Close &c) {
                       HWND h = top_level_of_class(c.window_class);
                       if (!h) return problem(word, "no top-level window of class \"" + c.window_class + "\"");
                       // Posting only queues the message; the run that follows lets the window
                       // handle it before the next word is played.
                       phone_.windows().post(h, WM_CLOSE, 0, 0);
                       phone_.run();
                   },
                   [&](const script::Post &p) {
                       HWND h = top_level_of_class(p.window_class);
                       if (!h) return problem(word, "no top-level window of class \"" + p.window_class + "\"");
                       phone_.windows().post(h, p.message, 0, 0);
                       phone_.run();
                   },
                   [&](const script::SetLocale &l) {
                       try {
                           // A refused name becomes a problem of this word instead of an exception
                           // that would end the script, and the run below is skipped.
                           phone_.kernel().locale().set_locale(l.name);
                       } catch (const std::invalid_argument &e) {
                           return problem(word, e.what());
                       }
                       phone_.run();
                   },
               },
               word.action);
}

}  // namespace phone
