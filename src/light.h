#pragma once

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
