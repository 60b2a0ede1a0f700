// The phone's mail composer and web browser: what they read from their command lines,
// what they show in front and how they close.
#include <gtest/gtest.h>

#include "phone/device/phone.h"
#include "phone/kernel/utf.h"
#include "phone/programs/mail_command.h"
#include "phone/testing/log_capture.h"
#include "phone/user/window_manager.h"

namespace {

using phone::parse_mail_command;

struct MailCase {
    const char *name;
    std::u16string cmdline;
    std::u16string to, subject, error;
};

void PrintTo(const MailCase &c, std::ostream *os) { *os << c.name; }

class MailCommandTest : public ::testing::TestWithParam<MailCase> {};

TEST_P(MailCommandTest, ReadsRecipientAndSubjectOrSaysWhyNot) {
    const MailCase &c = GetParam();
    phone::MailCommandParse p = parse_mail_command(c.cmdline);
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(p.ok(), c.error.empty());
    if (p.ok()) {
        EXPECT_EQ(p.mail.to, c.to);
        EXPECT_EQ(p.mail.subject, c.subject);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MailCommandTest,
    ::testing::Values(
        MailCase{"quoted", u"-to \"help@velun.example\" -subject \"Velun Alarms 1.30\"", u"help@velun.example",
                 u"Velun Alarms 1.30", u""},
        MailCase{"either_order", u"-subject \"Hi there\" -to \"a@b.example\"", u"a@b.example", u"Hi there", u""},
        MailCase{"bare_words", u"-to a@b.example -subject Hello", u"a@b.example", u"Hello", u""},
        MailCase{"extra_blanks", u"  -to   \"a@b.example\"\t-subject  \"  two  blanks \"  ", u"a@b.example",
                 u"  two  blanks ", u""},
        MailCase{"empty_values", u"-to \"\" -subject \"\"", u"", u"", u""},
        MailCase{"recipient_only", u"-to \"a@b.example\"", u"a@b.example", u"", u""},
        MailCase{"empty_line", u"", u"", u"", u""},
        MailCase{"unknown_option", u"-to a@b.example -cc c@d.example", u"", u"", u"unknown option -cc"},
        MailCase{"stray_word", u"hello -to a@b.example", u"", u"", u"a value without an option: hello"},
        MailCase{"stray_quote", u"\"a@b.example\"", u"", u"", u"a quoted value without an option before it"},
        MailCase{"missing_value_at_end", u"-to a@b.example -subject", u"", u"", u"-subject has no value"},
        MailCase{"option_as_value", u"-to -subject \"x\"", u"", u"", u"-to has no value"},
        MailCase{"quote_swallows_the_next_option", u"-to \"a@b.example -subject \"x", u"", u"",
                 u"a value without an option: x"},
        MailCase{"unclosed_quote", u"-subject \"Velun Alarms", u"", u"",
                 u"the value of -subject has no closing quote"}),
    [](const auto &info) { return std::string(info.param.name); });

// What a page program shows: its window's title and the texts of its lines.
struct Shown {
    std::u16string title;
    std::vector<std::u16string> lines;
};

struct PageProgramTest : ::testing::Test {
    phone::Phone phone;
    phone::testing::LogCapture log{phone.kernel()};

    Shown shown(HWND h) {
        Shown s{phone.text_of(h), {}};
        for (HWND c : phone.window(h)->children) s.lines.push_back(phone.text_of(c));
        return s;
    }
};

TEST_F(PageProgramTest, MailShowsTheNewMessageInFront) {
    phone::Process *p = phone.launch("tmail", u"-to \"help@velun.example\" -subject \"Velun Alarms 1.30\"");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->running);
    HWND front = phone.foreground();
    ASSERT_EQ(phone.class_of(front), u"tmail");
    Shown s = shown(front);
    EXPECT_EQ(s.title, u"New Message");
    EXPECT_EQ(s.lines, (std::vector<std::u16string>{u"To: help@velun.example", u"Subject: Velun Alarms 1.30"}));
    EXPECT_TRUE(log.of("tmail-error").empty());
}

TEST_F(PageProgramTest, BrowserShowsItsWholeCommandLineAsTheAddress) {
    const std::u16string address = u"http://www.velun.example/alarms?from=about box";
    phone.launch("iexplore", address);
    HWND front = phone.foreground();
    ASSERT_EQ(phone.class_of(front), u"iexplore");
    Shown s = shown(front);
    EXPECT_EQ(s.title, u"Browser");
    EXPECT_EQ(s.lines, std::vector<std::u16string>{address});
}

TEST_F(PageProgramTest, MailThatCannotReadItsLineShowsTheLineAndWhy) {
    const std::u16string line = u"-to \"help@velun.example -subject x";
    phone.launch("tmail", line);
    Shown s = shown(phone.foreground());
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0], u"The command line cannot be read: the value of -to has no closing quote");
    EXPECT_EQ(s.lines[1], u"Command line: " + line) << "nothing of what came is lost";
    auto errors = log.of("tmail-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].str("cmdline"), phone::to_utf8(line));
}

// Both programs end with 0, their window gone, on Back and on a close request; Back goes
// to whatever is in front again.
TEST_F(PageProgramTest, BackOrACloseRequestEndsEitherProgram) {
    for (const char *program : {"tmail", "iexplore"}) {
        for (bool by_back : {true, false}) {
            SCOPED_TRACE(std::string(program) + (by_back ? " by Back" : " by WM_CLOSE"));
            phone::Process *p = phone.launch(program, u"-to x");
            ASSERT_TRUE(p->running);
            HWND h = phone.foreground();
            ASSERT_EQ(phone.class_of(h), phone::to_utf16(program));
            if (by_back) {
                phone.press(VK_ESCAPE);
            } else {
                PostMessageW(h, WM_CLOSE, 0, 0);
                phone.run();
            }
            EXPECT_EQ(phone.exit_code(p), 0);
            EXPECT_EQ(phone.window(h), nullptr);
            EXPECT_EQ(phone.windows_of(p->pid), 0u);
            EXPECT_EQ(phone.gdi_objects(p->pid), 0u);
        }
    }
}

TEST_F(PageProgramTest, OtherKeysLeaveTheProgramOpen) {
    phone::Process *p = phone.launch("iexplore", u"http://www.velun.example/");
    phone.press({VK_DOWN, VK_RETURN, '5'});
    EXPECT_TRUE(p->running);
    phone.press(VK_ESCAPE);
    EXPECT_EQ(phone.exit_code(p), 0);
}

}  // namespace
