// Resource identifiers of Velun Alarms. A guard, not #pragma once: the platform's resource
// compiler knows no #pragma.
#ifndef VELUN_RESOURCE_H
#define VELUN_RESOURCE_H

// Dialog templates
#define IDD_ALARMS_PORTRAIT 200
#define IDD_ABOUT 201
#define IDD_ALARMS_LANDSCAPE 203

// Menus, each with its menu-bar record of the same id
#define IDR_ALARMS_MENUBAR 101
#define IDR_ABOUT_MENUBAR 102

// Strings
#define IDS_ABOUT 976
#define IDS_VERSION 977
#define IDS_ALARM 978  // our word for an alarm, where the phone has none
#define IDS_NOT_SCHEDULED 979
#define IDS_NOT_SAVED 980  // a line of the message: "%s" is the alarm's description
#define IDS_ABOUT_DESCRIPTION 985
#define IDS_ABOUT_HELP_LABEL 986
#define IDS_ABOUT_NOTICE 987
#define IDS_MENU 40327
#define IDS_CANCEL 40329
#define IDS_DONE 40330
#define IDS_ALL_DAYS 40331

// Commands
#define IDM_CANCEL 40022
#define IDM_DONE 40023
#define IDM_OPEN_ALARMS 40024
#define IDM_SOUNDS 40025
#define IDM_ALL_OFF 40026
#define IDM_ALL_ON 40027
#define IDM_DATE_TIME 40028
#define IDM_MENU 40036
#define IDM_ABOUT 40045

// ---------------------------------------------------------------- the About box
// The program icon and the logo, drawn by scripts/make_about_images.py.
#define IDI_ALARMS 16
#define IDB_LOGO 109

// Its controls; the icon and the logo have no id of their own (-1, 65535 in the template).
#define IDC_ABOUT_VERSION 40300
#define IDC_ABOUT_DESCRIPTION 40301
#define IDC_ABOUT_HELP_LABEL 40312
#define IDC_ABOUT_MAIL_LINK 40313
#define IDC_ABOUT_NOTICE 40314
#define IDC_ABOUT_WEB_LINK 40315

#endif
