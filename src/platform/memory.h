#pragma once

// Allocator tuning for the whole process.
//
// Threads: the main thread, once, before other threads start.

namespace ruk
{

// Keeps memory the program frees for its next allocations instead of
// handing it back to the system at once. The software renderer allocates
// and frees large vertex buffers for every draw; returned to the system,
// each frame would fault thousands of fresh pages back in. Call it once,
// early (Application does).
void KeepFreedMemory();

} // namespace ruk
