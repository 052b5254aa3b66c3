#pragma once

// What splitting a range's triangles costs, worked out before any vertex is
// added so that a split (or a smoothing made of splits) that would pass the
// vertex limit adds nothing.
//
// Threads: a pure function; any thread.
//
//   SplitCost cost = SplitGrowth(triangles, passes);
//   if (!mesh.MakeRoom(cost.vertices, cost.indices, "splitting triangles"))
//       return;

#include <cstdint>

#include "easymesh/easymesh.h"

namespace ruk
{

struct SplitCost
{
    int64_t vertices, indices;
};

// Each pass adds three vertices and three triangles per triangle and
// quadruples the count. The sum stops growing once the vertices pass the
// limit: the answer is then too many, whatever the rest of the passes.
inline SplitCost SplitGrowth(int64_t triangles, int64_t passes)
{
    SplitCost cost = { 0, 0 };
    for (int64_t p = 0; p < passes && cost.vertices <= EasyMesh::MaxVertices; ++p)
    {
        cost.vertices += 3 * triangles;
        cost.indices += 9 * triangles;
        triangles *= 4;
    }
    return cost;
}

} // namespace ruk
