#pragma once

// What cutting the two operands of a mesh boolean produces, one entry per
// triangle, before the operation is applied: shared by the boolean and by
// the two ways of cutting (along whole trees, or along small local ones
// for closed operands).
//
// Threads: the thread that builds the mesh.

#include <cstdint>
#include <vector>

#include "easymesh/csg/bsp_tree.h"
#include "easymesh/easymesh.h"

namespace ruk
{

// Where the operands are in the index list: A from a_start up to b_start,
// B from there to end.
struct CsgOperands
{
    int a_start, b_start, end;
    int a_vertices; // the first vertex made after A's bracket opened

    int First(bool b) const { return b ? b_start : a_start; }
    int End(bool b) const { return b ? end : b_start; }
};

struct Cut
{
    int position; // of the triangle's first index
    int result;   // CutAgainst's
    Array<CutVertex> vertices;
    Array<CutTriangle> pieces;
    // Cut along a tree, as it came near the other operand; false for a
    // triangle given its class whole.
    bool near = true;
};

// What the booleans' budget charges for a pass over one triangle outside
// the trees (a box, a grid entry, welding, the closedness test, a group):
// a few steps, as the trees count theirs.
constexpr int64_t COST_SCAN = 4;

// What applying the cuts will add, counted as they are made.
struct CutNeeds
{
    int64_t vertices = 0, indices = 0;

    void Count(CsgOperation op, Cut const &cut)
    {
        if (cut.result == 1)
        {
            vertices += cut.vertices.Count() - 3;
            indices += 3 * cut.pieces.Count();
        }
        // Exclusive or turns inside pieces on copies of their corners.
        if (op == CsgOperation::Xor)
            for (CutTriangle const &t : cut.pieces)
                vertices += t.cls == 0 ? 3 : 0;
    }
};

// The triangle at `position` as one piece of class `cls`, uncut.
inline void WholePiece(Cut &cut, int position, int cls)
{
    cut.position = position;
    cut.result = 0;
    cut.near = false;
    cut.pieces.Push(CutTriangle{ cls, { 0, 1, 2 } });
}

} // namespace ruk
