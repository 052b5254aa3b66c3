#pragma once

// The light entity: a point or directional light that lights the meshes of
// every frame in which it is draw-ticked.
//
// Threads: change m_color, m_point and m_position in a game tick; the draw
// tick, on the main thread, registers the light with the Scene, and mesh
// draws read it after that.
//
//   Light *sun = new Light;
//   Ticker::Ref(sun);
//   sun->m_color = vec4(1.0f, 0.9f, 0.8f, 1.0f);
//   sun->m_position = vec3(-1.0f, -1.0f, 0.0f);   // direction, as m_point is false

#include "ruk/base/vector.h"
#include "worldentity.h"

namespace ruk
{

// A light lights the meshes of a frame only while it is draw-ticked: each
// draw tick adds it to the scene's light list, which every frame empties.
// A directional light (m_point false) reads m_position as the direction the
// light travels.
class Light : public WorldEntity
{
public:
    Light();
    ~Light() override;

    char const *Name() override;

    vec4 m_color = vec4(0, 0, 0, 0);
    bool m_point = false;

protected:
    void DrawTick(float seconds) override;
};

} // namespace ruk
