#pragma once

// The base of entities with a place in the 3D world (cameras, lights, the
// program's own objects).
//
// Threads: as for every Entity: fields are shared between the entity's
// game and draw ticks, which never overlap.

#include <cstdint>

#include "entity.h"
#include "ruk/base/quat.h"
#include "ruk/base/vector.h"

namespace ruk
{

// An entity with a place in the 3D world. Only m_position is used by the
// renderer; the other fields are kept for the entity's owner.
class WorldEntity : public Entity
{
public:
    WorldEntity();
    ~WorldEntity() override;

    char const *Name() override;

    vec3 m_position = vec3(0, 0, 0);
    vec3 m_velocity = vec3(0, 0, 0);
    quat m_rotation = quat(1, 0, 0, 0);
    vec3 m_rotation_velocity = vec3(0, 0, 0);
    vec3 m_bbox[2];
    int32_t m_mousebuttons[5] = {};
    int32_t m_pressed[3] = {};
};

} // namespace ruk
