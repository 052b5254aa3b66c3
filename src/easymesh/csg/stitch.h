#pragma once

// Makes the pieces of a mesh boolean meet. Each operand is cut on its own,
// so the two sides of a cut carry their own copies of its vertices, a few
// rounding steps apart, and a cut ending on an edge leaves the neighbour
// across that edge whole (a T-junction). Stitching merges positions that
// coincide within a tolerance, drops the triangles that collapse, splits
// every edge on which another piece's corner lies, turns or merges away
// slivers thinner than the tolerance, and covers the small loops still
// open, so that each edge of a closed result is met by the same number of
// triangles running either way.
//
// Threads: called by EasyMesh::Csg on the thread that builds the mesh;
// nothing is shared between calls.
//
//     int64_t work = 0;
//     if (IsClosedSurface(mesh, a_start, b_start, a_vertices, weld) && ...)
//         StitchSurface(mesh, a_start, a_vertices, CSG_EPSILON, true, budget, work);

#include <cstdint>
#include <vector>

#include "easymesh/easymesh.h"

namespace ruk
{

// Stitches the triangles from index `first_index` on. Vertices from
// `first_vertex` on may be moved onto a coinciding one (by at most
// `tolerance` on each axis, or along the short edge of a sliver, at most
// ten times that or a hundredth of the sliver's length); earlier ones stay
// where they are. A split
// edge takes new vertices, blended along the edge from the triangle's own
// corners. False, with the mesh failed and left as it was, when they would
// pass the vertex limit. With close_loops, for results that must be
// closed, each loop of edges still open at the end (a sliver lost to
// rounding) is covered by triangles of its own.
//
// With drop_fins, a triangle and its reverse over the same places, met
// nowhere else, are a fin of no volume and go; results that are two solids
// meeting face to face (an exclusive or) keep them.
//
// `work` is increased by the steps taken (each about a hash look-up); once
// it passes `budget` no further round is started and the result is left
// as far as it got.
//
// With `cut` (one flag per triangle from first_index on), only triangles
// with a corner where a flagged one has a corner take part: the others lie
// away from every cut, already meet their neighbours, and are left as they
// are (but for a corner merged away by the stitch), in their places in the
// list.
bool StitchSurface(EasyMesh &mesh, int first_index, int first_vertex, float tolerance,
                   bool close_loops, int64_t budget, int64_t &work, bool drop_fins = false,
                   std::vector<char> const *cut = nullptr);

// Whether the triangles from first_index up to end_index enclose a volume:
// once the vertices from first_vertex on are taken as their leaders in
// `weld` (FindWeldLeaders from first_vertex), each edge is run as often
// either way.
bool IsClosedSurface(EasyMesh const &mesh, int first_index, int end_index, int first_vertex,
                     Array<int> const &weld);

} // namespace ruk
