#pragma once

// The process-wide state of render/, in one record: every value a file of
// render/ keeps from one call to the next lives here, so what the mesh
// renderer remembers reads as one list. Only the files of render/ use it;
// everyone else goes through their functions.
//
// Threads: the main thread only (draw ticks). The record is made on first
// use and never destroyed.
//
//   RendererState &render = RendererState::Get();
//   ++render.mesh_counters.submitted;

#include <cstdint>

#include "render/framestate.h"
#include "render/meshdata.h"

namespace ruk
{

class Camera;
class Scene;

struct RendererState
{
    static RendererState &Get();

    // render/framestate.cpp: the state of the last camera and lights, with
    // what it was built from (scene, its generation, camera and the
    // camera's stamp), and how many times it was built.
    MeshFrameState frame_state;
    Scene *frame_scene = nullptr;
    uint64_t frame_generation = 0;
    Camera *frame_camera = nullptr;
    uint64_t frame_stamp = 0;
    int frame_builds = 0;

    // render/meshdata.cpp: whether meshes out of view are skipped, and the
    // draws of every mesh so far.
    bool mesh_culling = true;
    GpuEasyMeshData::Counters mesh_counters;

    // render/default_shader_data.cpp: whether the lit programs skip the
    // lights that add nothing.
    bool skip_unlit_lights = true;
};

} // namespace ruk
