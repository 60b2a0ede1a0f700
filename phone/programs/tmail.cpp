// The phone's tmail, the mail composer: started with `-to "ADDRESS" -subject "SUBJECT"`,
// it shows a new message to that recipient with that subject. A command line it cannot
// read is shown as it came, with the reason, and logged.
#include "phone/kernel/kernel.h"
#include "phone/kernel/utf.h"
#include "phone/programs/mail_command.h"
#include "phone/programs/page_window.h"
#include "phone/programs/programs.h"

namespace phone {

int TmailMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    std::u16string line = from_wide(cmdline);
    MailCommandParse parsed = parse_mail_command(line);
    Page page{u"tmail", u"New Message", {}};
    if (parsed.ok()) {
        page.lines = {u"To: " + parsed.mail.to, u"Subject: " + parsed.mail.subject};
    } else {
        // The phone's event log has no platform call; the stand-in writes to it directly.
        kernel().log("tmail-error", {{"reason", to_utf8(parsed.error)}, {"cmdline", to_utf8(line)}});
        page.lines = {u"The command line cannot be read: " + parsed.error, u"Command line: " + line};
    }
    return run_page(instance, page);
}

}  // namespace phone
