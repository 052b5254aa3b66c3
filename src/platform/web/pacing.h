#pragma once

namespace ruk
{

// The browser side of platform/pacing.h: when the next frame is due, in
// milliseconds of emscripten_get_now(). Main thread only.
double NextFrameDue();

} // namespace ruk
