#include "render/scene_renderer.h"

#include <GL/glew.h>

#include "gpu/video.h"
#include "image/image.h"
#include "scene.h"
#include "ticker.h"

namespace ruk
{

namespace
{

void SetupScene(int width, int height)
{
    // Pictures become textures: none may be larger than the driver takes.
    LimitPictureSide(Video::MaxTextureSize());
    // One for the whole run; it lives until the process ends.
    if (!Scene::GetDefault())
        new Scene(width, height);
}

void StartFrame()
{
    Scene::Reset();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace

void InstallSceneRenderer()
{
    Video::SetSetupHook(SetupScene);
    Ticker::SetFrameHooks({ StartFrame, Scene::Render });
}

} // namespace ruk
