#include "scene.h"

#include "tileset.h"

namespace ruk
{

void Scene::Reset()
{
    // Textures of tile sets destroyed on the game thread since the last
    // frame are deleted here, where the OpenGL context is current.
    TileSet::DeleteReleasedTextures();
}

// Nothing is queued for drawing yet.
void Scene::Render() {}

} // namespace ruk
