// Resource identifiers of the phone's mail composer and browser.
#ifndef PHONE_PAGE_RESOURCES_H
#define PHONE_PAGE_RESOURCES_H

// tmail: its title, and what goes before the recipient, the subject, the reason a command
// line cannot be read and the line itself.
#define IDS_TMAIL_TITLE 100
#define IDS_TMAIL_TO 101
#define IDS_TMAIL_SUBJECT 102
#define IDS_TMAIL_UNREADABLE 103
#define IDS_TMAIL_COMMAND_LINE 104

// iexplore: its title.
#define IDS_IEXPLORE_TITLE 100

#endif
