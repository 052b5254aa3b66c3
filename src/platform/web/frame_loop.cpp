#include "platform/frame_loop.h"

#include <emscripten.h>

#include "platform/web/pacing.h"

namespace ruk
{

namespace
{

bool (*frame_function)() = nullptr;

// Animation callbacks come at the display's rate (60 Hz or more); a frame
// that is due within half of a 60 Hz refresh runs now, since waiting for
// the next callback would make it later than that.
double const early_ms = 8.0;

void OnAnimationFrame()
{
    if (emscripten_get_now() + early_ms < NextFrameDue())
        return;
    bool more = frame_function();
    // The page counts frames (and its tests read them back right here,
    // before the browser presents and clears the canvas).
    EM_ASM({
        if (Module.onFrameDrawn)
            Module.onFrameDrawn();
    });
    if (!more)
        emscripten_cancel_main_loop();
}

} // namespace

void RunFrames(bool (*frame)())
{
    frame_function = frame;
    // 0: the browser's animation callback; 1: never return here, so that
    // the stack of main (with the Application on it) stays alive.
    emscripten_set_main_loop(OnAnimationFrame, 0, 1);
}

} // namespace ruk
