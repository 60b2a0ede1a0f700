// The date and time picker's format language and its field editing, apart from the
// window: a format string read into the phone's picture tokens, and digits typed into one
// field. The time is shown through the tokens by render_picture.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "phone/kernel/time_picture.h"

namespace phone::dtp {

// The picker shows the phone's picture tokens through its one renderer, render_picture.
using Field = PictureField;
using Token = PictureToken;
using Words = PictureWords;
using Span = PictureSpan;

// Reads a format: runs of the format letters (the time's h H m s t and the date's d M y)
// are fields, text in single quotes is taken as it stands ('' is one quote, inside quotes
// or out), everything else is literal. "ddd" and longer are day names.
std::vector<Token> parse_format(std::u16string_view format);

// Digits typed into one field. A field is complete when it has as many digits as it can
// hold or no further digit could give a value it takes.
class FieldTyping {
public:
    struct Result {
        bool changed = false;   // the time changed
        bool complete = false;  // the field is done: the focus moves on
    };
    Result digit(const Token &field, SYSTEMTIME &st, int d);
    void reset() { value_ = count_ = 0; }

private:
    int value_ = 0;
    int count_ = 0;
};

// The other half of the day for a designator field.
void switch_half_day(SYSTEMTIME &st);

}  // namespace phone::dtp
