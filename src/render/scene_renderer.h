#pragma once

// Hooks the scene renderer into the layers below it, which know nothing of
// the scene: Video::Setup then limits pictures to the driver's texture size
// and creates the one Scene, and every draw pass of the Ticker starts with
// Scene::Reset and a clear of colour, depth and stencil, and ends each draw
// group with Scene::Render.
//
// Threads: the main thread, before Video::Setup.
//
//   InstallSceneRenderer();        // SdlApp does it
//   Ticker::Setup(30);
//   Video::Setup(1280, 720);       // creates the Scene

namespace ruk
{

// Installs the hooks; calling it again changes nothing.
void InstallSceneRenderer();

} // namespace ruk
