#pragma once

// Which thread owns the OpenGL context: OpenGL objects may only be made,
// used and deleted there.
//
// Threads: SetGlThread on the context's thread (Video::Setup calls it);
// OnGlThread from any thread.
//
//   if (OnGlThread())
//       glDeleteTextures(1, &name);

namespace ruk
{

// Records the calling thread as the one that owns the OpenGL context.
void SetGlThread();
bool OnGlThread();

} // namespace ruk
