// <windows.h> for the Win32 back end. The library's own names come first:
// message_box.h's MB_ and ID constants are declared before the SDK's macros of
// the same names and values, and the SDK's MessageBox macro (MessageBoxW) is
// removed, so that TApplication::MessageBox keeps its name here too.
#pragma once

#include "platform/message_box.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#undef MessageBox
