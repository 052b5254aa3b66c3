/*
 * Zeroes both m_bbox corners, which have no initialiser in the class.
 */
#include "worldentity.h"

namespace ruk
{

WorldEntity::WorldEntity()
{
    m_bbox[0] = m_bbox[1] = vec3(0, 0, 0);
}

WorldEntity::~WorldEntity()
{
}

char const *WorldEntity::Name()
{
    return "<worldentity>";
}

} // namespace ruk
