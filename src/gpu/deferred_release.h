#pragma once

// Deletion of OpenGL buffers and textures from any thread: on the thread
// that owns the context at once, from any other at that thread's next
// frame.
//
// Threads: ReleaseBuffer and ReleaseTexture from any thread (the context's
// thread is the one gpu/gl_thread.h records);
// DeleteReleasedObjects on the context's thread (Scene::Reset calls it at
// the start of each draw frame).
//
//   ReleaseTexture(m_texture);   // e.g. in a destructor on the game thread

#include <cstdint>

#include "gpu/gl_thread.h"

namespace ruk
{

// OpenGL objects may only be deleted on the thread that owns the context.
// Entities are destroyed on the game thread, so what they release there
// waits in a queue until the main thread's next frame deletes it.

// Delete now on the OpenGL thread, at the next frame anywhere else.
void ReleaseBuffer(uint32_t name);
void ReleaseTexture(uint32_t name);

// Deletes what other threads released; called at the start of each frame.
void DeleteReleasedObjects();

} // namespace ruk
