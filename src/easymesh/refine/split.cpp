// Splitting every triangle of the current range into four.

#include "easymesh/easymesh.h"
#include "easymesh/refine/shared_positions.h"
#include "easymesh/refine/split_growth.h"

namespace ruk
{

// Each pass turns every triangle of the current range into four, with three new midpoints per
// triangle that neighbours do not share; a table, when given, groups the coinciding ones.
void EasyMesh::SplitTriangles(int passes, SharedPositionTable *table)
{
    int const ibase = Cursor().index_start;
    // No triangle, nothing to split: any number of passes is no pass.
    if (IndexCount() == ibase)
        return;

    if (passes > 0)
    {
        // Covers all passes at once: one triangle split twice needs 3 + 12 = 15 vertices and 9 +
        // 36 = 45 indices.
        SplitCost const cost = SplitGrowth((IndexCount() - ibase) / 3, passes);
        if (!MakeRoom(cost.vertices, cost.indices, "splitting triangles"))
            return;
    }

    for (int p = 0; p < passes; ++p)
    {
        // Fixed before the loop, since triangles pushed below land past it and must wait for the
        // next pass.
        int const end = IndexCount();
        for (int o = ibase; o < end; o += 3)
        {
            int k0 = m_indices[o], k1 = m_indices[o + 1], k2 = m_indices[o + 2];
            int n = VertexCount();
            PushMidpointVertex(k0, k1);
            if (table)
                table->AddPosition(n, m_vert[n].position);
            PushMidpointVertex(k1, k2);
            if (table)
                table->AddPosition(n + 1, m_vert[n + 1].position);
            PushMidpointVertex(k2, k0);
            if (table)
                table->AddPosition(n + 2, m_vert[n + 2].position);
            // With corners 0, 1, 2 and n = 3 this pushes (3, 1, 4), (5, 4, 2) and (3, 4, 5); the
            // old slot becomes (0, 3, 5), all in the original winding.
            PushTriangle(n, k1, n + 1, 0);
            PushTriangle(n + 2, n + 1, k2, 0);
            PushTriangle(n, n + 1, n + 2, 0);
            m_indices[o + 1] = (uint16_t)n;
            m_indices[o + 2] = (uint16_t)(n + 2);
        }
    }

    ComputeFlatNormals(ibase, IndexCount() - ibase);
}

} // namespace ruk
