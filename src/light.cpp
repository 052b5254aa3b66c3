/*
 * Hands the light to the default scene at each draw tick, or skips that without one.
 */
#include "light.h"

#include "scene.h"

namespace ruk
{

Light::Light()
{
    m_gamegroup = 0;
    m_drawgroup = 7;
}

Light::~Light()
{
}

char const *Light::Name()
{
    return "<light>";
}

void Light::DrawTick(float seconds)
{
    WorldEntity::DrawTick(seconds);
    if (Scene *scene = Scene::GetDefault())
        scene->AddLight(this);
}

} // namespace ruk
