// Resource identifiers of the phone's controls.
#ifndef PHONE_CONTROLS_RESOURCES_H
#define PHONE_CONTROLS_RESOURCES_H

// The full-screen list: its title when the up-down has no text, and its left soft key.
#define IDS_EXPANDED_LIST_TITLE 100
#define IDS_EXPANDED_LIST_DONE 101

#endif
