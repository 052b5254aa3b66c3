#pragma once

namespace ruk
{

// Drives the application one frame at a time. Natively a plain loop on the
// calling thread: `frame` runs again as soon as it returns, the Ticker's
// own wait paces it. In a browser the page must return to the browser
// between frames, so the browser calls `frame` from its animation
// callback once the pacing deadline of the last frame has passed
// (platform/pacing.h), and RunFrames never returns to its caller.
//
// Main thread only:
//     RunFrames([] { if (Done()) return false; DrawOneFrame(); return true; });
//
// `frame` returns false to end the loop; it is not called again.
void RunFrames(bool (*frame)());

} // namespace ruk
