#pragma once

#include <cstdint>

namespace ruk
{

// OpenGL objects may only be deleted on the thread that owns the context.
// Entities are destroyed on the game thread, so what they release there
// waits in a queue until the main thread's next frame deletes it.

// Records the calling thread as the one that owns the OpenGL context.
void SetGlThread();
bool OnGlThread();

// Delete now on the OpenGL thread, at the next frame anywhere else.
void ReleaseBuffer(uint32_t name);
void ReleaseTexture(uint32_t name);

// Deletes what other threads released; called at the start of each frame.
void DeleteReleasedObjects();

} // namespace ruk
