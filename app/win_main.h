// The program's entry routine, run once the application object exists: sets
// the help file and title "Quembrel", creates the main window and runs the
// loop. Whatever start-up throws is shown in the error box; the routine
// always returns 0.
#pragma once

namespace quembrel {

int WinMain();

}  // namespace quembrel
