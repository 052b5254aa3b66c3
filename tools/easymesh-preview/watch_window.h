#pragma once

// --watch: one script file shown in a window, turned by dragging the
// mouse, recompiled whenever the file is saved. Main thread.

#include "options.h"

namespace preview
{

// Runs until the window is closed (true), or returns false at once when no
// window can be opened.
bool RunWatchWindow(Options const &options);

} // namespace preview
