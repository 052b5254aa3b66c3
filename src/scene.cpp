#include "scene.h"

namespace ruk
{

// Nothing is queued for drawing yet.
void Scene::Reset() {}
void Scene::Render() {}

} // namespace ruk
