#include "framing.h"

#include <algorithm>
#include <cmath>

#include "easymesh/easymesh.h"

namespace preview
{

using ruk::mat4;
using ruk::vec3;

namespace
{

constexpr float Fov = 30.f; // vertical field of view, degrees
constexpr float Margin = 1.06f;
constexpr float DegToRad = 3.14159265f / 180.f;

} // namespace

Bounds MeshBounds(ruk::EasyMesh const &mesh)
{
    Bounds b;
    auto const &indices = mesh.Indices();
    auto const &vertices = mesh.Vertices();
    int count = indices.Count() - indices.Count() % 3;
    vec3 low(0.f), high(0.f);
    for (int i = 0; i < count; ++i)
    {
        vec3 p = vertices[indices[i]].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        if (b.empty)
            low = high = p;
        low = vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        b.empty = false;
    }
    if (b.empty)
        return b;
    b.centre = (low + high) * 0.5f;
    for (int i = 0; i < count; ++i)
    {
        vec3 p = vertices[indices[i]].position;
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            b.radius = std::max(b.radius, length(p - b.centre));
    }
    return b;
}

View FrameBounds(Bounds const &bounds, float yaw, float pitch, int width, int height)
{
    // A point (or nothing) still needs a camera at some distance.
    float r = bounds.radius > 1e-6f ? bounds.radius : 1.f;
    float half_v = Fov * 0.5f * DegToRad;
    float half_h = std::atan(std::tan(half_v) * (float)width / (float)height);
    float dist = r * Margin / std::sin(std::min(half_v, half_h));

    float y = yaw * DegToRad, p = pitch * DegToRad;
    vec3 dir(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y));
    View v;
    v.view = mat4::lookat(bounds.centre + dir * dist, bounds.centre, vec3(0.f, 1.f, 0.f));
    float near = std::max(dist - r * 1.1f, r * 0.01f);
    float far = dist + r * 1.1f;
    v.projection = mat4::perspective(Fov, (float)width, (float)height, near, far);
    return v;
}

mat4 TurntableModel(Bounds const &bounds, int k, int n)
{
    if (n <= 1)
        return mat4(1.f);
    float angle = 360.f * (float)k / (float)n;
    return mat4::translate(bounds.centre) * mat4::rotate(angle, 0.f, 1.f, 0.f)
           * mat4::translate(-bounds.centre);
}

} // namespace preview
