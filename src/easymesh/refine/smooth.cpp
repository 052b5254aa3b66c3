// Smoothing: splits alternating with rounds that pull every group of
// coinciding vertices towards the average of its neighbours.

#include <algorithm>
#include <cmath>
#include <vector>

#include "easymesh/easymesh.h"
#include "easymesh/refine/shared_positions.h"
#include "easymesh/refine/split_growth.h"
#include "easymesh/weld.h"
#include "ruk/base/log.h"

namespace ruk
{

namespace
{

// Splits are bounded by the vertex limit; rounds and passes without splits
// are not, and a script asking for millions of them would stall the
// program. Far fewer already shrink any mesh to a point.
constexpr int MAX_ROUNDS = 512;

// How many passes a call makes, how many times each pass splits, and how
// many averaging rounds follow each pass's splits.
struct SmoothingPlan
{
    int passes, splits, rounds;
};

// The counts asked for, within MAX_ROUNDS (with a warning when they are
// cut). False when the call has nothing to do: passes that neither split
// nor move anything leave the mesh as it is. Passes that do not split are,
// together, one pass of all their rounds.
bool PlanSmoothing(int passes, int splits, int rounds, SmoothingPlan &plan)
{
    if (passes > MAX_ROUNDS || (rounds > 0 && (int64_t)passes * rounds > MAX_ROUNDS))
    {
        int const bounded = std::min(passes, MAX_ROUNDS);
        int const per_pass = std::max(1, std::min(rounds, MAX_ROUNDS / bounded));
        Log::Warn("EasyMesh: smoothing %d passes of %d rounds is more than %d rounds; doing %d "
                  "passes of %d\n",
                  passes, rounds, MAX_ROUNDS, bounded, per_pass);
        passes = bounded;
        rounds = std::min(rounds, per_pass);
    }

    if (passes <= 0 || (splits <= 0 && rounds <= 0))
        return false;
    if (splits <= 0)
    {
        rounds *= passes;
        passes = 1;
    }
    plan = { passes, splits, rounds };
    return true;
}

// How much a vertex with n neighbours holds on to its own place: the new
// place is (s + own * k) / (k + n) for the sum s of the neighbours', that
// is (1 - alpha) own + (alpha / n) s.
float OwnPlaceWeight(int n)
{
    float c = 2.f * std::cos(2.f * 3.1415927f / (float)n) + 3.f;
    float alpha = 1.25f - c * c * 0.03125f;
    return (1.f - alpha) * (float)n / alpha;
}

// The averaging rounds of smoothing over the current range of a mesh,
// whose vertices the table groups by position.
class Averager
{
public:
    Averager(EasyMesh &mesh, SharedPositionTable &table)
        : m_mesh(mesh), m_table(table), m_vbase(mesh.Cursor().vertex_start),
          m_ibase(mesh.Cursor().index_start)
    {
    }

    // The range's triangles changed: the neighbourhoods are looked up again
    // before the next rounds.
    void TrianglesChanged() { m_looked_up = false; }

    // `rounds` rounds, each reading every position from one buffer and
    // writing the other; the range's vertices then take the result.
    void Smooth(int rounds)
    {
        Array<MeshVertex> &vert = m_mesh.Vertices();
        int const count = m_mesh.VertexCount() - m_vbase;
        m_buffer[0].resize(count);
        m_buffer[1].resize(count);
        int cur = 0;
        for (int v = 0; v < count; ++v)
            m_buffer[cur][v] = vert[m_vbase + v].position;

        if (!m_looked_up)
            LookUpNeighbourhoods();
        for (int round = 0; round < rounds; ++round)
        {
            Round(m_buffer[cur], m_buffer[1 - cur]);
            cur = 1 - cur;
        }

        for (int v = 0; v < count; ++v)
            vert[m_vbase + v].position = m_buffer[cur][v];
    }

private:
    // Per leader, in runs: its neighbours, its group (itself, then the
    // vertices coinciding with it) and the weight of its own place. They
    // change only when a pass splits, so passes without splits look them up
    // once.
    void LookUpNeighbourhoods()
    {
        Array<uint16_t> const &indices = m_mesh.Indices();
        int const leaders = m_table.LeaderCount();
        m_table.IndexTriangles(indices, m_ibase);
        m_neighbour_start.assign(leaders + 1, 0);
        m_group_start.assign(leaders + 1, 0);
        m_neighbours.clear();
        m_groups.clear();
        m_weight.assign(leaders, 0.f);
        Array<int> found;
        for (int l = 0; l < leaders; ++l)
        {
            int m = m_table.Leader(l);
            m_table.GetNeighbours(m, indices, m_ibase, found);
            m_neighbours.insert(m_neighbours.end(), found.begin(), found.end());
            m_neighbour_start[l + 1] = (int)m_neighbours.size();
            if (int n = found.Count())
                m_weight[l] = OwnPlaceWeight(n);
            m_groups.push_back(m);
            m_table.GetCoincident(m, found);
            m_groups.insert(m_groups.end(), found.begin(), found.end());
            m_group_start[l + 1] = (int)m_groups.size();
        }
        m_looked_up = true;
    }

    // Every group moves to its leader's new place, worked out from `from`
    // and written to `to`.
    void Round(std::vector<vec3> const &from, std::vector<vec3> &to) const
    {
        Array<MeshVertex> const &vert = m_mesh.Vertices();
        int const vbase = m_vbase;
        // Vertices outside the range keep their place; read them from the mesh.
        auto position = [&](int v) { return v >= vbase ? from[v - vbase] : vert[v].position; };

        for (int l = 0; l < m_table.LeaderCount(); ++l)
        {
            int m = m_table.Leader(l);
            int first = m_neighbour_start[l], end = m_neighbour_start[l + 1];
            vec3 value = from[m - vbase];
            if (end > first)
            {
                vec3 s(0.f);
                for (int i = first; i < end; ++i)
                    s += position(m_neighbours[i]);
                float const k = m_weight[l];
                value = (s + value * k) / (k + (float)(end - first));
            }
            // A group with no neighbour (no triangle uses it) keeps its
            // place instead of taking whatever the other buffer held.
            for (int i = m_group_start[l]; i < m_group_start[l + 1]; ++i)
                to[m_groups[i] - vbase] = value;
        }
    }

    EasyMesh &m_mesh;
    SharedPositionTable &m_table;
    int const m_vbase, m_ibase;
    std::vector<vec3> m_buffer[2];
    bool m_looked_up = false;
    std::vector<int32_t> m_neighbour_start, m_neighbours, m_group_start, m_groups;
    std::vector<float> m_weight;
};

// Within this distance on every axis, corners that smoothing brought
// together count as one place: the booleans' tolerance, far below the
// matching distance.
constexpr float SAME_PLACE = 0.0001f;

// A triangle by its corners' places, turned to start at the least one, so
// that it and its reverse give the same key; `turned` tells them apart.
uint64_t KeyOf(int a, int b, int c, bool &turned)
{
    int const q[3] = { a, b, c };
    int first = 0;
    for (int k = 1; k < 3; ++k)
        if (q[k] < q[first])
            first = k;
    int const next = q[(first + 1) % 3], last = q[(first + 2) % 3];
    turned = last < next;
    return (uint64_t)q[first] << 32 | (uint64_t)(turned ? last : next) << 16 |
           (uint64_t)(turned ? next : last);
}

// Corners that started closer than the matching distance were pulled to
// one place: their triangles have no area left, and go. The surface stays
// as closed as it was, each such triangle's edges being met by its
// neighbours once they are gone. Two corners pulled together that shared
// no edge (across a thin quad's diagonal, say) fold the triangles between
// them onto each other instead: a triangle and its reverse over the same
// three places, a fin of no volume on which four triangles meet each edge.
// Such pairs go as well, which leaves every edge met by two again. Corners
// that came within SAME_PLACE of each other take one position first, so
// that no crack that thin is left between them.
void DropCollapsedTriangles(EasyMesh &mesh)
{
    Array<uint16_t> &indices = mesh.Indices();
    Array<MeshVertex> &vert = mesh.Vertices();
    int const vbase = mesh.Cursor().vertex_start, first = mesh.Cursor().index_start;
    Array<int> weld;
    FindWeldLeaders(vert, vbase, SAME_PLACE, weld);
    auto place = [&](int v)
    {
        int const w = v < vbase ? -1 : weld[v - vbase];
        return w < 0 ? v : vbase + w;
    };
    for (int v = vbase; v < vert.Count(); ++v)
        vert[v].position = vert[place(v)].position;

    std::vector<std::pair<uint64_t, int>> keys; // (places, position * 2 + turned)
    for (int o = first; o + 2 < indices.Count(); o += 3)
    {
        int const a = place(indices[o]), b = place(indices[o + 1]), c = place(indices[o + 2]);
        if (a == b || b == c || c == a)
            continue;
        bool turned;
        uint64_t const key = KeyOf(a, b, c, turned);
        keys.emplace_back(key, o * 2 + (int)turned);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<char> keep(indices.Count() / 3 + 1, 0);
    for (size_t r = 0; r < keys.size();)
    {
        size_t end = r + 1;
        while (end < keys.size() && keys[end].first == keys[r].first)
            ++end;
        // As many of each way as the other has cancel, the first ones in
        // the list; the rest stay.
        int ways[2] = { 0, 0 };
        for (size_t i = r; i < end; ++i)
            ++ways[keys[i].second & 1];
        int cancel[2] = { std::min(ways[0], ways[1]), std::min(ways[0], ways[1]) };
        for (size_t i = r; i < end; ++i)
        {
            int const way = keys[i].second & 1;
            if (cancel[way] > 0)
                --cancel[way];
            else
                keep[(keys[i].second >> 1) / 3] = 1;
        }
        r = end;
    }
    int write = first;
    for (int o = first; o + 2 < indices.Count(); o += 3)
    {
        if (!keep[o / 3])
            continue;
        for (int k = 0; k < 3; ++k)
            indices[write + k] = indices[o + k];
        write += 3;
    }
    indices.Remove(write, indices.Count() - write);
}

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
        // All the splits' vertices are reserved first, so that a call that
        // would pass the limit adds none.
        int64_t const splits = main_passes * (int64_t)split_per_pass;
        if (!MakeRoom(SplitGrowth((IndexCount() - ibase) / 3, splits).vertices, 0, "smoothing"))
            return;
    }
    SmoothingPlan plan;
    if (HasFailed() || !PlanSmoothing(main_passes, split_per_pass, smooth_per_pass, plan))
        return;

    SharedPositionTable table;
    for (int v = vbase; v < VertexCount(); ++v)
        table.AddPosition(v, m_vert[v].position);

    Averager averager(*this, table);
    for (int pass = 0; pass < plan.passes; ++pass)
    {
        if (plan.splits > 0)
        {
            // The new midpoints join the table, so the coinciding
            // midpoints of neighbouring triangles move as one.
            SplitTriangles(plan.splits, &table);
            if (HasFailed())
                return;
            averager.TrianglesChanged();
        }
        if (plan.rounds > 0)
            averager.Smooth(plan.rounds);
    }

    if (plan.rounds <= 0)
        return;
    DropCollapsedTriangles(*this);
    // The splits' face normals belong to the faces before smoothing moved
    // them; light the final shape by its own faces.
    ComputeFlatNormals(ibase, IndexCount() - ibase);
}

} // namespace ruk
