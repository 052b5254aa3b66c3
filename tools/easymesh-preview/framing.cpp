/*
 * Reduces a mesh to a bounding sphere, then derives the camera and the turntable matrices from
 * that sphere alone. The same Bounds must go to FramingView and FramingModel: the model matrix
 * brings the centre to the origin, and the camera assumes it is there. The lights depend on
 * neither.
 */
#include "framing.h"

#include <algorithm>
#include <cmath>

#include "easymesh/easymesh.h"
#include "light.h"

namespace preview
{

using ruk::mat3;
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
    // Drops an incomplete last triangle: 8 indices give a count of 6.
    int count = indices.Count() - indices.Count() % 3;
    vec3 low(0.f), high(0.f);
    for (int i = 0; i < count; ++i)
    {
        vec3 p = vertices[indices[i]].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        // The first finite vertex seeds both corners, otherwise the initial zeros would stretch
        // the box to the origin.
        if (b.empty)
            low = high = p;
        low = vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        b.empty = false;
    }
    if (b.empty)
        return b;
    // Halves first and distances in double: a huge mesh must not overflow.
    b.centre = low * 0.5f + high * 0.5f;
    double radius = 0.0;
    for (int i = 0; i < count; ++i)
    {
        vec3 p = vertices[indices[i]].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        double dx = (double)p.x - b.centre.x, dy = (double)p.y - b.centre.y,
               dz = (double)p.z - b.centre.z;
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    // Keeps the cast within a float's range, with headroom for the multiplication by dist in
    // FramingView, about 4.1 for a square picture.
    b.radius = (float)std::min(radius, 1e36);
    return b;
}

View FramingView(Bounds const &bounds, float yaw, float pitch, int width, int height)
{
    // A point (or nothing) gets a unit sphere.
    float r = bounds.radius > 1e-30f ? bounds.radius : 1.f;
    float half_v = Fov * 0.5f * DegToRad;
    // A 200x100 picture has half angles of 15 degrees vertically and about 28.2 horizontally.
    float half_h = std::atan(std::tan(half_v) * (float)width / (float)height);
    // A unit sphere touches a cone of half angle a from a distance of 1 / sin(a), so the narrower
    // angle decides.
    float dist = Margin / std::sin(std::min(half_v, half_h)); // in radii

    float y = yaw * DegToRad, p = pitch * DegToRad;
    vec3 dir(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y));
    View v;
    // The turn of a camera looking at the origin, then the distance: lookat
    // itself would square the eye's coordinates.
    mat4 turn(mat3(mat4::lookat(dir, vec3(0.f), vec3(0.f, 1.f, 0.f))));
    v.view = mat4::translate(0.f, 0.f, -dist * r) * turn;
    // dist is at least about 4.1, since neither half angle used exceeds 15 degrees, so the near
    // plane stays positive.
    v.projection = mat4::perspective(Fov, (float)width, (float)height, dist - 1.1f, dist + 1.1f) *
                   mat4::scale(1.f / r);
    return v;
}

mat4 FramingModel(Bounds const &bounds, int k, int n)
{
    // Frame 1 of 4 turns by 90 degrees; the last is 270, as 360 would repeat frame 0.
    float angle = n > 1 ? 360.f * (float)k / (float)n : 0.f;
    return mat4::rotate(angle, 0.f, 1.f, 0.f) * mat4::translate(-bounds.centre);
}

namespace
{

// Directional: the position is the direction the light travels.
ruk::Light *MakeLight(vec3 travel, vec3 colour)
{
    ruk::Light *light = new ruk::Light;
    light->m_point = false;
    light->m_position = normalize(travel);
    light->m_color = ruk::vec4(colour, 1.f);
    return light;
}

} // namespace

void MakeLights(ruk::Light *lights[2])
{
    lights[0] = MakeLight(vec3(0.45f, -0.75f, -0.5f), vec3(0.9f, 0.88f, 0.84f));
    lights[1] = MakeLight(vec3(-0.85f, -0.15f, -0.5f), vec3(0.32f, 0.35f, 0.42f));
}

} // namespace preview
