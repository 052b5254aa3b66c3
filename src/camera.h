#pragma once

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

private:
    mat4 m_view, m_proj;
};

} // namespace ruk
