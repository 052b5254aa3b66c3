#include "render/framestate.h"

#include <cmath>
#include <cstdint>

#include "camera.h"
#include "light.h"
#include "render/default_shader_data.h"
#include "render/renderer_state.h"
#include "ruk/base/assert.h"
#include "scene.h"

namespace ruk
{

namespace
{

vec4 Row(mat4 const &m, int r)
{
    return vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
}

vec4 Normalised(vec4 plane)
{
    float const len = length(plane.xyz());
    if (!(len > 1e-30f) || !std::isfinite(len) || !std::isfinite(plane.w))
        return vec4(0.f, 0.f, 0.f, 1.f);
    return plane / len;
}

void Build(MeshFrameState &state, Camera const &camera, Array<Light *> const &lights)
{
    state.proj = camera.GetProjection();
    state.view = camera.GetView();
    state.inv_view = inverse(state.view);

    // A clip-space point is kept where -w <= x, y, z <= w; with the rows
    // of proj x view these bounds are planes in world space.
    mat4 const clip = state.proj * state.view;
    vec4 const w = Row(clip, 3);
    for (int axis = 0; axis < 3; ++axis)
    {
        vec4 const r = Row(clip, axis);
        state.planes[2 * axis] = Normalised(w + r);
        state.planes[2 * axis + 1] = Normalised(w - r);
    }

    // The programs read DefaultShaderData::ProgramLights lights whatever the
    // count, and a uniform keeps what it was last given: pad every one of
    // them with an unlit entry, or lights of an earlier draw would still
    // shine.
    state.lights.Clear();
    for (Light *light : lights)
    {
        state.lights.Push(vec4(light->m_position, light->m_point ? 1.f : 0.f));
        state.lights.Push(light->m_color);
    }
    while (state.lights.Count() < 2 * DefaultShaderData::ProgramLights)
    {
        state.lights.Push(vec4(0.f));
        state.lights.Push(vec4(0.f));
    }
    // A light's terms are its colour times factors that are finite or, for
    // a direction of zero length, turned into 0 by max(..., 0): with a zero
    // colour they are zeros, which leave the sums as they are.
    state.lit_slots = 0;
    for (int i = 0; i < DefaultShaderData::ProgramLights; ++i)
    {
        vec4 const color = state.lights[2 * i + 1];
        if (color.x != 0.f || color.y != 0.f || color.z != 0.f)
            state.lit_slots = i + 1;
    }
}

} // namespace

MeshFrameState const &CurrentMeshFrameState()
{
    Scene *scene = Scene::GetDefault();
    ASSERT(scene, "drawing a mesh needs the scene (Video::Setup)");
    Camera *camera = scene->GetCamera();
    ASSERT(camera, "drawing a mesh needs a camera");

    uint64_t const generation = scene->Generation();
    uint64_t const stamp = camera->Stamp();
    RendererState &cache = RendererState::Get();
    if (cache.frame_builds == 0 || cache.frame_scene != scene ||
        cache.frame_generation != generation || cache.frame_camera != camera ||
        cache.frame_stamp != stamp)
    {
        Build(cache.frame_state, *camera, scene->GetLights());
        cache.frame_scene = scene;
        cache.frame_generation = generation;
        cache.frame_camera = camera;
        cache.frame_stamp = stamp;
        ++cache.frame_builds;
    }
    return cache.frame_state;
}

int MeshFrameStateBuilds()
{
    return RendererState::Get().frame_builds;
}

} // namespace ruk
