#pragma once

namespace ruk
{

// Waiting for a frame's deadline. Natively the calling thread sleeps. A
// browser's main thread must not block, so there the wait is remembered
// and the frame loop (platform/frame_loop.h) starts the next frame only
// once it has passed.
//
// Any thread; the Ticker calls it on the main thread after each frame.
void SleepForFrame(int milliseconds);

} // namespace ruk
