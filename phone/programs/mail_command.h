// The command line of the phone's mail composer: `-to "ADDRESS" -subject "SUBJECT"`.
#pragma once

#include <string>
#include <string_view>

namespace phone {

struct MailCommand {
    std::u16string to;
    std::u16string subject;
};

// Either the new message the command line asks for, or why it cannot be read.
struct MailCommandParse {
    MailCommand mail;
    std::u16string error;  // empty when the line was read
    bool ok() const { return error.empty(); }
};

// Options are `-to` and `-subject`, in any order, each followed by one value: a word, or
// text between double quotes (blanks kept). An empty line is a message to nobody.
MailCommandParse parse_mail_command(std::u16string_view cmdline);

}  // namespace phone
