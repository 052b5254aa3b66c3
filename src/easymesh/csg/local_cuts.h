#pragma once

// Cutting two closed operands of a mesh boolean along small local trees.
// Only the triangles that come near the other operand can be cut: they are
// gathered in cells of a few triangles, and each cell's are cut along a
// tree of just the other operand's faces around them, walled in (see
// BspTree::ConfineTo), which cuts and classifies there as a tree of the
// whole operand would. The triangles that stay clear of the other operand
// form groups, connected through their corners, that each lie wholly on
// one side of it: a group takes the class of the cut pieces at its
// corners.
//
// Threads: the thread that builds the mesh; nothing is shared.
//
//     std::vector<Cut> cuts;
//     CutNeeds needs;
//     int64_t work = 0;
//     if (!CutClosedOperands(mesh, op, in, weld, budget, room, cuts, needs, work))
//         ...gave up...

#include <cstdint>
#include <vector>

#include "easymesh/csg/box_grid.h"
#include "easymesh/csg/cut_list.h"

namespace ruk
{

// Fills `cuts` with one entry per triangle of both operands, in index
// order. `weld` gives the vertices' leaders from in.a_vertices on
// (FindWeldLeaders), by which triangles share corners. False when the work
// passed `budget` (the cuts are then of no use); true, possibly before
// every triangle has its entry, once the vertices needed pass `room`.
bool CutClosedOperands(EasyMesh const &mesh, CsgOperation op, CsgOperands const &in,
                       Array<int> const &weld, int64_t budget, int64_t room, std::vector<Cut> &cuts,
                       CutNeeds &needs, int64_t &work);

// The class a closed operand gives what lies far from it: outside (1), or
// inside (0) when it is turned inside out.
int FarSide(EasyMesh const &mesh, int first, int end);

// The margin within which the booleans look for cuts around a set of
// triangles with these bounds: a thousandth of their size, as the trees'
// own tests take it.
float CutMargin(BoundingBox const &bounds);

} // namespace ruk
