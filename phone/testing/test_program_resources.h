// Resource identifiers of the tests' own program (test_program.rc): dialogs, menus,
// menu-bar records and strings for the shell, the picker and the dialog frame.
#ifndef PHONE_TEST_PROGRAM_RESOURCES_H
#define PHONE_TEST_PROGRAM_RESOURCES_H

// Menu-bar records (RCDATA) and menus
#define IDR_T_MENUBAR 101        // Done | Menu, as the alarm screen's
#define IDR_T_ONE_BUTTON 102     // Cancel alone, as the About box's
#define IDR_T_THREE_BUTTONS 103  // more buttons than soft keys
#define IDR_T_NOT_A_POPUP 104    // a drop-down pointing at a plain item
#define IDR_T_MISSING_MENU 105   // names a menu that is not there
#define IDR_T_SHORT 106          // announces two buttons, holds one
#define IDR_T_DISABLED 107       // a disabled left button

// Dialog templates
#define IDD_T_FRAME 300    // an edit, a picker and a check box
#define IDD_T_PICKERS 301  // three pickers and one that may have no time

// Controls
#define IDC_T_EDIT 1001
#define IDC_T_PICKER 1002
#define IDC_T_CHECK 1003
#define IDC_T_PICKER_0 5001
#define IDC_T_PICKER_1 5101
#define IDC_T_PICKER_2 5201
#define IDC_T_PICKER_NONE 5301

// Commands
#define IDM_T_CANCEL 40022
#define IDM_T_DONE 40023
#define IDM_T_SOUNDS 40025
#define IDM_T_OFF 40026
#define IDM_T_ON 40027
#define IDM_T_DATE 40028
#define IDM_T_MENU 40036
#define IDM_T_ABOUT 40045
#define IDM_T_GRAYED 40050
#define IDM_T_NINTH 40059
#define IDM_T_TENTH 40060

// Strings
#define IDS_T_TITLE 976
#define IDS_T_MENU 40327
#define IDS_T_CANCEL 40329
#define IDS_T_DONE 40330

#endif
