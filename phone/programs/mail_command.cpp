#include "phone/programs/mail_command.h"

namespace phone {

namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// Walks the command line one word or quoted value at a time.
class Tokens {
public:
    explicit Tokens(std::u16string_view line) : line_(line) {}

    bool at_end() {
        skip_blanks();
        return pos_ >= line_.size();
    }
    bool next_is_quoted() {
        skip_blanks();
        return pos_ < line_.size() && line_[pos_] == u'"';
    }
    // A word up to the next blank.
    std::u16string word() {
        skip_blanks();
        std::size_t start = pos_;
        while (pos_ < line_.size() && !is_blank(line_[pos_])) ++pos_;
        return std::u16string(line_.substr(start, pos_ - start));
    }
    // The text between this quote and the next; false when the closing quote is missing.
    bool quoted(std::u16string &out) {
        skip_blanks();
        std::size_t close = line_.find(u'"', pos_ + 1);
        if (close == std::u16string_view::npos) return false;
        out = std::u16string(line_.substr(pos_ + 1, close - pos_ - 1));
        pos_ = close + 1;
        return true;
    }

private:
    void skip_blanks() {
        while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    }
    std::u16string_view line_;
    std::size_t pos_ = 0;
};

}  // namespace

MailCommandParse parse_mail_command(std::u16string_view cmdline) {
    MailCommandParse out;
    Tokens tokens(cmdline);
    while (!tokens.at_end()) {
        if (tokens.next_is_quoted()) {
            out.error = u"a quoted value without an option before it";
            return out;
        }
        std::u16string option = tokens.word();
        std::u16string *field = option == u"-to" ? &out.mail.to : option == u"-subject" ? &out.mail.subject : nullptr;
        if (!field) {
            out.error =
                option.starts_with(u'-') ? u"unknown option " + option : u"a value without an option: " + option;
            return out;
        }
        if (tokens.at_end()) {
            out.error = option + u" has no value";
            return out;
        }
        if (tokens.next_is_quoted()) {
            if (!tokens.quoted(*field)) {
                out.error = u"the value of " + option + u" has no closing quote";
                return out;
            }
        } else {
            std::u16string value = tokens.word();
            if (value.starts_with(u'-')) {
                out.error = option + u" has no value";
                return out;
            }
            *field = value;
        }
    }
    return out;
}

}  // namespace phone
