#pragma once

#include "options.h"

namespace ruk
{
class EasyMesh;
}

namespace preview
{

// Opens a small OpenGL window, runs the engine's frame loop and draws the
// mesh with the default mesh programs (Video's RenderMode: 0, the lit one,
// unless --mode asks for another)
// into an off-screen target, one picture per turntable frame, under a
// camera that frames the mesh and two directional lights. Writes the PNGs
// and prints their names. Returns false after printing why it could not.
// The mesh's GPU data lives in the window's context: destroy the mesh
// before the process ends, not after SDL shuts down (SDL_Quit runs at exit).
bool RenderPictures(ruk::EasyMesh &mesh, Options const &options);

} // namespace preview
