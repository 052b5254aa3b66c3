#pragma once

// The camera entity: a view and a projection matrix. The camera on top of
// the Scene's stack (scene.h) supplies both to everything that draws.
//
// Threads: set the matrices from the owner's ticks, game or draw; the
// renderer reads them in draw ticks, which never overlap game ticks. Stamp
// may be read from any thread.
//
//   Camera *cam = new Camera;
//   Ticker::Ref(cam);
//   cam->SetView(mat4::lookat(eye, target, up));
//   cam->SetProjection(mat4::perspective(45.0f, 1280.0f, 720.0f, 0.1f, 100.0f));
//   Scene::GetDefault()->PushCamera(cam);     // main thread

#include <atomic>
#include <cstdint>

#include "ruk/base/matrix.h"
#include "worldentity.h"

namespace ruk
{

// A view and a projection. The camera on top of the scene's stack supplies
// both to everything that draws.
class Camera : public WorldEntity
{
public:
    Camera();
    ~Camera() override;

    char const *Name() override;

    // Also moves m_position to the eye position the view implies.
    void SetView(mat4 const &view);
    mat4 GetView() const;
    void SetProjection(mat4 const &proj);
    mat4 GetProjection() const;

    // A new value after every SetView and SetProjection, unique among all
    // cameras: what is derived from the matrices can be kept while it stays.
    uint64_t Stamp() const { return m_stamp.load(std::memory_order_relaxed); }

private:
    mat4 m_view, m_proj;
    std::atomic<uint64_t> m_stamp{ 0 };
};

} // namespace ruk
