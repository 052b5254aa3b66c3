// Smoothing: splits alternating with rounds that pull every group of
// coinciding vertices towards the average of its neighbours.

#include <algorithm>
#include <cmath>
#include <vector>

#include "easymesh/easymesh.h"
#include "easymesh/refine/shared_positions.h"
#include "ruk/base/log.h"

namespace ruk
{

namespace
{

// Splits are bounded by the vertex limit; rounds and passes without splits
// are not, and a script asking for millions of them would stall the
// program. Far fewer already shrink any mesh to a point.
constexpr int MAX_ROUNDS = 512;

} // namespace

void EasyMesh::SmoothMesh(int main_passes, int split_per_pass, int smooth_per_pass)
{
    int const vbase = Cursor().vertex_start;
    int const ibase = Cursor().index_start;
    // Without triangles nothing splits and no vertex has a neighbour to move
    // towards, however many passes are asked for.
    if (IndexCount() == ibase)
        return;

    if (main_passes > 0 && split_per_pass > 0)
    {
        int64_t triangles = (IndexCount() - ibase) / 3, vertices = 0;
        for (int p = 0; p < main_passes * (int64_t)split_per_pass && vertices <= MaxVertices; ++p)
        {
            vertices += 3 * triangles;
            triangles *= 4;
        }
        if (!MakeRoom(vertices, 0, "smoothing"))
            return;
    }
    if (HasFailed())
        return;

    if (main_passes > MAX_ROUNDS ||
        (smooth_per_pass > 0 && (int64_t)main_passes * smooth_per_pass > MAX_ROUNDS))
    {
        int passes = std::min(main_passes, MAX_ROUNDS);
        int rounds = std::max(1, std::min(smooth_per_pass, MAX_ROUNDS / passes));
        Log::Warn("EasyMesh: smoothing %d passes of %d rounds is more than %d rounds; doing %d "
                  "passes of %d\n",
                  main_passes, smooth_per_pass, MAX_ROUNDS, passes, rounds);
        main_passes = passes;
        smooth_per_pass = std::min(smooth_per_pass, rounds);
    }

    // Passes that neither split nor move anything leave the mesh as it is;
    // passes that do not split are, together, one pass of all their rounds.
    bool const splits = split_per_pass > 0;
    if (main_passes <= 0 || (!splits && smooth_per_pass <= 0))
        return;
    if (!splits)
    {
        smooth_per_pass *= main_passes;
        main_passes = 1;
    }

    SharedPositionTable table;
    for (int v = vbase; v < VertexCount(); ++v)
        table.AddPosition(v, m_vert[v].position);

    std::vector<vec3> buffer[2];
    // Each leader's neighbours and coinciding vertices, in runs; they change
    // only when a pass splits, so passes without splits look them up once.
    std::vector<int32_t> start, list, groups, group_start;
    std::vector<float> weight; // per leader: the pull of its own place
    bool indexed = false;
    for (int pass = 0; pass < main_passes; ++pass)
    {
        if (splits)
        {
            SplitTriangles(split_per_pass, &table);
            if (HasFailed())
                return;
            indexed = false;
        }
        if (smooth_per_pass <= 0)
            continue;

        int const count = VertexCount() - vbase;
        buffer[0].resize(count);
        buffer[1].resize(count);
        int cur = 0;
        for (int v = 0; v < count; ++v)
            buffer[cur][v] = m_vert[vbase + v].position;

        int const leaders = table.LeaderCount();
        if (!indexed)
        {
            table.IndexTriangles(m_indices, ibase);
            start.assign(leaders + 1, 0);
            group_start.assign(leaders + 1, 0);
            list.clear();
            groups.clear();
            weight.assign(leaders, 0.f);
            Array<int> found;
            for (int l = 0; l < leaders; ++l)
            {
                int m = table.Leader(l);
                table.GetNeighbours(m, m_indices, ibase, found);
                list.insert(list.end(), found.begin(), found.end());
                start[l + 1] = (int)list.size();
                // It depends only on the number of neighbours: worked out
                // once here rather than in every round.
                if (int n = found.Count())
                {
                    float c = 2.f * std::cos(2.f * 3.1415927f / (float)n) + 3.f;
                    float alpha = 1.25f - c * c * 0.03125f;
                    weight[l] = (1.f - alpha) * (float)n / alpha;
                }
                groups.push_back(m);
                table.GetCoincident(m, found);
                groups.insert(groups.end(), found.begin(), found.end());
                group_start[l + 1] = (int)groups.size();
            }
            indexed = true;
        }

        // Vertices outside the range keep their place; read them from the mesh.
        auto position = [&](int v)
        { return v >= vbase ? buffer[cur][v - vbase] : m_vert[v].position; };

        for (int round = 0; round < smooth_per_pass; ++round)
        {
            int const next = 1 - cur;
            for (int l = 0; l < leaders; ++l)
            {
                int m = table.Leader(l);
                int n = start[l + 1] - start[l];
                vec3 value = buffer[cur][m - vbase];
                if (n > 0)
                {
                    vec3 s(0.f);
                    for (int i = start[l]; i < start[l + 1]; ++i)
                        s += position(list[i]);
                    float const k = weight[l];
                    value = (s + value * k) / (k + (float)n);
                }
                // A group with no neighbour (no triangle uses it) keeps its
                // place instead of taking whatever the other buffer held.
                for (int i = group_start[l]; i < group_start[l + 1]; ++i)
                    buffer[next][groups[i] - vbase] = value;
            }
            cur = next;
        }

        for (int v = 0; v < count; ++v)
            m_vert[vbase + v].position = buffer[cur][v];
    }

    if (smooth_per_pass <= 0)
        return;
    // Corners that started closer than the matching distance were pulled
    // to one place: their triangles have no area left, and go. The surface
    // stays as closed as it was, each such triangle's edges being met by
    // its neighbours once they are gone.
    int write = ibase;
    for (int o = ibase; o + 2 < IndexCount(); o += 3)
    {
        vec3 const a = m_vert[m_indices[o]].position, b = m_vert[m_indices[o + 1]].position,
                   c = m_vert[m_indices[o + 2]].position;
        if (a == b || b == c || c == a)
            continue;
        for (int k = 0; k < 3; ++k)
            m_indices[write + k] = m_indices[o + k];
        write += 3;
    }
    m_indices.Remove(write, IndexCount() - write);

    // The splits' face normals belong to the faces before smoothing moved
    // them; light the final shape by its own faces.
    ComputeFlatNormals(ibase, IndexCount() - ibase);
}

} // namespace ruk
