#pragma once

// How the preview tool stages a mesh: the camera that frames it, the
// turntable's model matrices and the two lights. Threads: the bounds and
// matrices on any thread; the lights are entities, made on the main thread.
//
//   Bounds bounds = MeshBounds(mesh);
//   View view = FramingView(bounds, options.yaw, options.pitch, width, height);
//   mat4 model = FramingModel(bounds, frame, frames);

#include "ruk/base/matrix.h"

namespace ruk
{
class EasyMesh;
class Light;
} // namespace ruk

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

// A perspective camera on the sphere of FramingModel: from yaw degrees
// about +Y (0 looks from +Z towards -Z) and pitch degrees above the
// horizon, far enough for the sphere to fit the picture both ways with a
// small margin. The projection ends with a scale by 1 / radius, so that
// its depth range is the same for meshes of every size: built directly,
// near times far overflows a float for a mesh of 1e20 units, and a scale
// in the model or view matrix would reach the normal matrix instead.
View FramingView(Bounds const &bounds, float yaw, float pitch, int width, int height);

// The model matrix of turntable frame k of n (a still is frame 0 of 1):
// the mesh's centre brought to the origin and turned about the vertical
// axis.
ruk::mat4 FramingModel(Bounds const &bounds, int k, int n);

// The two lights of every view, pictures and window alike: a warm key light
// from above the camera's left shoulder and a cool fill from its right, so
// that from the default angle the top, front and right faces of a box get
// three clearly different shades. Directional, in eye space, so that the
// lighting stays put while the mesh turns. New entities, which the Ticker
// owns; a caller that keeps them takes references.
void MakeLights(ruk::Light *lights[2]);

} // namespace preview
