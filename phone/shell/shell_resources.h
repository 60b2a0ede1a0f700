// Resource identifiers of the phone's shell.
#ifndef PHONE_SHELL_RESOURCES_H
#define PHONE_SHELL_RESOURCES_H

// The message box: its soft keys, and its caption when the caller gives none.
#define IDS_BOX_OK 100
#define IDS_BOX_CANCEL 101
#define IDS_BOX_RETRY 102
#define IDS_BOX_YES 103
#define IDS_BOX_NO 104
#define IDS_BOX_CAPTION 105

#endif
