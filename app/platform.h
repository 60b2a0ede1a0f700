#include <windows.h>
#include <commctrl.h>
#include <aygshell.h>
#include <tpcshell.h>
#include <notify.h>
