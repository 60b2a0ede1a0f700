// The phone's tmail, the mail composer: started with `-to "ADDRESS" -subject "SUBJECT"`,
// it shows a new message to that recipient with that subject. A command line it cannot
// read is shown as it came, with the reason, and logged. Its words are in the phone's
// language (tmail.rc); the reason is the log's, in English.
#include <phone_calls.h>

#include "phone/kernel/utf.h"
#include "phone/programs/mail_command.h"
#include "phone/programs/page_resources.h"
#include "phone/programs/page_window.h"
#include "phone/programs/program_strings.h"
#include "phone/programs/programs.h"

namespace phone {

int TmailMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    std::u16string line = from_wide(cmdline);
    MailCommandParse parsed = parse_mail_command(line);
    auto words = [instance](UINT id) { return load_program_string(instance, id); };
    Page page{u"tmail", words(IDS_TMAIL_TITLE), {}};
    if (parsed.ok()) {
        page.lines = {words(IDS_TMAIL_TO) + parsed.mail.to, words(IDS_TMAIL_SUBJECT) + parsed.mail.subject};
    } else {
        // The phone's event log has no platform call; the stand-in writes to it directly.
        log_event("tmail-error", {{"reason", to_utf8(parsed.error)}, {"cmdline", to_utf8(line)}});
        page.lines = {words(IDS_TMAIL_UNREADABLE) + parsed.error, words(IDS_TMAIL_COMMAND_LINE) + line};
    }
    return run_page(instance, page);
}

}  // namespace phone
