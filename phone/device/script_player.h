// Plays a parsed key script on a phone, word by word, on the phone's clock.
#pragma once

#include <optional>
#include <ostream>
#include <span>

#include "phone/device/phone.h"
#include "phone/device/screen.h"
#include "phone/device/script.h"

namespace phone {

class ScriptPlayer {
public:
    // Problems a run can go on after (a screenshot that cannot be written, no window of a
    // class) are told on err, each naming its word.
    ScriptPlayer(Phone &phone, Screen &screen, std::ostream &err) : phone_(phone), screen_(screen), err_(err) {}

    // The first word this phone cannot play: a program it does not have, a locale it
    // does not know. Checked before anything runs.
    std::optional<ScriptError> check(std::span<const ScriptWord> words) const;

    // Plays one word, then runs the phone until idle. A phone that does not reach idle
    // throws NotIdle.
    void play(const ScriptWord &word);
    void play(std::span<const ScriptWord> words) {
        for (const ScriptWord &w : words) play(w);
    }

    // Words that told a problem.
    int problems() const { return problems_; }
    // Of those, the shot: and dump: words whose file could not be written.
    int unwritten() const { return unwritten_; }

private:
    void problem(const ScriptWord &word, const std::string &what);
    void output_problem(const ScriptWord &word, const std::string &what);
    HWND top_level_of_class(const std::string &window_class) const;

    Phone &phone_;
    Screen &screen_;
    std::ostream &err_;
    int problems_ = 0;
    int unwritten_ = 0;
};

}  // namespace phone
