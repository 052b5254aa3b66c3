#include "platform/pacing.h"

#include <emscripten.h>

#include "platform/web/pacing.h"

namespace ruk
{

namespace
{

// The web pacing's only state, on the main thread: when the browser's next
// frame is due (emscripten_get_now milliseconds), set by SleepForFrame.
double next_frame_due = 0.0;

} // namespace

void SleepForFrame(int milliseconds)
{
    next_frame_due = emscripten_get_now() + (milliseconds > 0 ? milliseconds : 0);
}

double NextFrameDue()
{
    return next_frame_due;
}

} // namespace ruk
