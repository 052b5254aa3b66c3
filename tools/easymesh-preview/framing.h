#pragma once

#include "ruk/base/matrix.h"

namespace ruk
{
class EasyMesh;
}

namespace preview
{

// The sphere the camera frames: the centre of the bounding box of the
// vertices that triangles use (operations can leave others behind) and the
// largest distance of one of them from it. Turning about the vertical
// axis through the centre keeps every vertex inside, so all turntable
// frames share one camera.
struct Bounds
{
    ruk::vec3 centre = ruk::vec3(0.f);
    float radius = 0.f;
    bool empty = true;
};

Bounds MeshBounds(ruk::EasyMesh const &mesh);

struct View
{
    ruk::mat4 view, projection;
};

// A perspective camera at yaw degrees about +Y (0 looks from +Z towards
// -Z) and pitch degrees above the horizon, far enough for the sphere to
// fit the picture in both directions with a small margin.
View FrameBounds(Bounds const &bounds, float yaw, float pitch, int width, int height);

// The model matrix of turntable frame k of n: the mesh turned about the
// vertical axis through the centre.
ruk::mat4 TurntableModel(Bounds const &bounds, int k, int n);

} // namespace preview
