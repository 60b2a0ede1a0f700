// Resource identifiers of Velun Alarms.
#ifndef VELUN_RESOURCE_H
#define VELUN_RESOURCE_H

// Dialog templates
#define IDD_ALARMS_PORTRAIT 200
#define IDD_ABOUT 201
#define IDD_ALARMS_LANDSCAPE 203

// Commands
#define IDM_CANCEL 40022
#define IDM_OPEN_ALARMS 40024

#endif
