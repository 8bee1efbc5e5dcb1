// The controls' MSAA objects: the system's own for each child window, with
// the control's hint as its description (what a screen reader reads after
// the name), as the Linux window's accessible objects have it.
#pragma once

#include "platform/win32/windows_api.h"

namespace quembrel {

class TControl;

// Answers WM_GETOBJECT for the window's client object from then on; the
// description is read from the control at each request.
void DescribeByHint(HWND window, const TControl& control);

}  // namespace quembrel
