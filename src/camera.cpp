#include "camera.h"

namespace ruk
{

namespace
{

// The cameras' only process-wide state: the last stamp handed out. Cameras
// are set from the game thread and read from the main thread, so it is
// atomic.
std::atomic<uint64_t> last_stamp{ 0 };

uint64_t NewStamp()
{
    return last_stamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

Camera::Camera()
{
    // Cameras and lights tick ahead of ordinary entities in both passes.
    m_gamegroup = 0;
    m_drawgroup = 7;

    SetProjection(mat4::perspective(45.0f, 800.0f, 600.0f, -1000.0f, 1000.0f));
    SetView(mat4::lookat(vec3(0, 50, 50), vec3(0, 0, 0), vec3(0, 1, 0)));
}

Camera::~Camera()
{
}

char const *Camera::Name()
{
    return "<camera>";
}

void Camera::SetView(mat4 const &view)
{
    m_view = view;
    m_position = inverse(view)[3].xyz();
    m_stamp.store(NewStamp(), std::memory_order_relaxed);
}

mat4 Camera::GetView() const
{
    return m_view;
}

void Camera::SetProjection(mat4 const &proj)
{
    m_proj = proj;
    m_stamp.store(NewStamp(), std::memory_order_relaxed);
}

mat4 Camera::GetProjection() const
{
    return m_proj;
}

} // namespace ruk
