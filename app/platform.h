// The platform services Velun Alarms uses: the core services, the common controls, the
// shell library, the Smartphone keys and user notifications. Every program file includes
// this one header and the C++ standard library, nothing else.
#pragma once

// The C run-time's wide-string and wide-character functions (wcslen, wcscpy, wcscmp,
// towupper) on every SDK.
#include <cwchar>
#include <cwctype>

#include <windows.h>
#include <commctrl.h>
#include <aygshell.h>
#include <tpcshell.h>
#include <notify.h>
