// Resource identifiers of the phone's Settings program.
#ifndef PHONE_SETTINGS_RESOURCES_H
#define PHONE_SETTINGS_RESOURCES_H

// The soft keys of every page and choice list: Done and Cancel.
#define IDR_SETTINGS_MENUBAR 100
#define IDS_SETTINGS_DONE 101
#define IDS_SETTINGS_CANCEL 102

#endif
