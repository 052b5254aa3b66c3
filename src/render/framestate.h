#pragma once

// What every mesh draw under the same camera and lights shares: the
// camera's matrices, the view's inverse, the view volume as world-space
// planes and the packed light array. Built when the first mesh is drawn
// after the scene's camera stack or light list changed, or after the
// current camera was given new matrices, and reused by the draws after it.
// A light's fields are read then: change them in a game tick, before the
// lights register for the frame.
//
// Threads: the main thread only, in draw ticks.
//
//   MeshFrameState const &frame = CurrentMeshFrameState();
//   shader->SetUniform(view_uniform, frame.view);

#include "ruk/base/array.h"
#include "ruk/base/matrix.h"

namespace ruk
{

struct MeshFrameState
{
    mat4 view, proj, inv_view;
    // Two entries per light, position (w = 1 for a point light) then
    // colour, padded with zero pairs to the lights the programs read.
    Array<vec4> lights;
    // The light slots up to the last one whose colour is not zero: the
    // slots after it add exactly nothing.
    int lit_slots = 0;
    // The clip volume as six half-spaces: a world point p can be seen only
    // where dot(plane.xyz, p) + plane.w >= 0 for all six. Normals have unit
    // length; a plane that cannot be normalised is (0, 0, 0, 1), which
    // keeps everything.
    vec4 planes[6];
};

// The state for the scene's current camera and lights (Scene::GetDefault;
// ASSERTs that there is a scene with a camera).
MeshFrameState const &CurrentMeshFrameState();

// How many times the state was built since the program started (for tests
// and benchmarks).
int MeshFrameStateBuilds();

} // namespace ruk
