#pragma once

// Welding by position: which earlier vertex each vertex of a range merges
// into.
//
// Threads: a pure function of its arguments; any thread.
//
//   Array<int> weld;
//   FindWeldLeaders(mesh.Vertices(), start, 0.0001f, weld);
//   // weld[i] < 0: vertex start + i stays; else it merges into weld[i]

#include "easymesh/easymesh.h"
#include "ruk/base/array.h"

namespace ruk
{

// Groups the vertices from `start` on by position, in order: weld[i] (i
// relative to start) is -1 when vertex i leads a group, else the first
// earlier leader whose position is within `tolerance` of vertex i on every
// axis (bounds included). Exactly the answer of comparing each vertex with
// every earlier leader, found through a grid in about linear time.
void FindWeldLeaders(Array<MeshVertex> const &vertices, int start, float tolerance,
                     Array<int> &weld);

} // namespace ruk
