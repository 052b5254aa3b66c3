// Moving, turning, scaling, mirroring, jittering and chamfering the current
// range of a mesh.

#include <cmath>
#include <unordered_map>
#include <vector>

#include "easymesh/easymesh.h"
#include "platform/rand.h"

namespace ruk
{

namespace
{

// The normal after scaling by s: normalize(n / s). When a factor is zero
// the division has no value, so take its limit instead: the components on
// the flattened axes dominate whenever n has any, and otherwise they stay
// zero while the other axes scale as usual. The result is never NaN.
vec3 ScaledNormal(vec3 n, vec3 s, vec3 inv)
{
    if (s.x != 0.f && s.y != 0.f && s.z != 0.f)
        return normalize(n * inv);
    vec3 flat(s.x == 0.f ? n.x : 0.f, s.y == 0.f ? n.y : 0.f, s.z == 0.f ? n.z : 0.f);
    if (flat != vec3(0.f))
        return normalize(flat);
    return normalize(vec3(s.x == 0.f ? 0.f : n.x * inv.x, s.y == 0.f ? 0.f : n.y * inv.y,
                          s.z == 0.f ? 0.f : n.z * inv.z));
}

// Finds, for a point, the earliest leader within 0.1 on every axis; the
// same answer as comparing with every leader in order, but the leaders are
// kept in a grid of 0.25 cells, so only the 27 cells around the point can
// hold a match. Points too far out for the grid (or not finite) are kept
// in a list that is always searched, and search every leader themselves.
class WeldFinder
{
public:
    template <typename PositionOf>
    int Find(vec3 p, PositionOf const &position_of) const
    {
        int best = -1;
        auto consider = [&](int j) {
            if ((best < 0 || j < best) && Close(p, position_of(j)))
                best = j;
        };
        int64_t cell[3];
        if (!CellOf(p, cell))
        {
            for (int j : m_leaders)
                if (Close(p, position_of(j)))
                    return j;
            return -1;
        }
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz)
                {
                    auto it = m_grid.find(Key(cell[0] + dx, cell[1] + dy, cell[2] + dz));
                    if (it == m_grid.end())
                        continue;
                    // Each cell lists its leaders in order: the first match
                    // is that cell's earliest.
                    for (int j : it->second)
                        if (Close(p, position_of(j)))
                        {
                            consider(j);
                            break;
                        }
                }
        for (int j : m_far)
            consider(j);
        return best;
    }

    void AddLeader(int i, vec3 p)
    {
        m_leaders.push_back(i);
        int64_t cell[3];
        if (CellOf(p, cell))
            m_grid[Key(cell[0], cell[1], cell[2])].push_back(i);
        else
            m_far.push_back(i);
    }

private:
    static bool Close(vec3 p, vec3 q)
    {
        return std::fabs(p.x - q.x) <= 0.1f && std::fabs(p.y - q.y) <= 0.1f
               && std::fabs(p.z - q.z) <= 0.1f;
    }

    // Cells of 0.25: points within 0.1 of each other are at most one cell
    // apart on each axis.
    static bool CellOf(vec3 p, int64_t cell[3])
    {
        for (int a = 0; a < 3; ++a)
        {
            double c = std::floor((double)p[a] * 4.0);
            if (!(std::fabs(c) < Range))
                return false;
            cell[a] = (int64_t)c;
        }
        return true;
    }

    static uint64_t Key(int64_t x, int64_t y, int64_t z)
    {
        auto field = [](int64_t v) { return (uint64_t)(v + Range) & 0x1fffff; };
        return field(x) << 42 | field(y) << 21 | field(z);
    }

    static constexpr int64_t Range = 1 << 19; // cells per side of the grid, each way

    std::unordered_map<uint64_t, std::vector<int>> m_grid;
    std::vector<int> m_far;
    std::vector<int> m_leaders;
};

} // namespace

void EasyMesh::Translate(vec3 const &v)
{
    for (int i = Cursor().vertex_start; i < m_vert.Count(); ++i)
        m_vert[i].position += v;
}

void EasyMesh::Rotate(float angle, vec3 const &axis)
{
    mat3 m = mat3::rotate(angle, normalize(axis));
    for (int i = Cursor().vertex_start; i < m_vert.Count(); ++i)
    {
        m_vert[i].position = m * m_vert[i].position;
        m_vert[i].normal = m * m_vert[i].normal;
    }
}

void EasyMesh::RotateX(float angle)
{
    Rotate(angle, vec3(1.f, 0.f, 0.f));
}

void EasyMesh::RotateY(float angle)
{
    Rotate(angle, vec3(0.f, 1.f, 0.f));
}

void EasyMesh::RotateZ(float angle)
{
    Rotate(angle, vec3(0.f, 0.f, 1.f));
}

void EasyMesh::Scale(vec3 const &s)
{
    vec3 inv(s.x == 0.f ? 0.f : 1.f / s.x, s.y == 0.f ? 0.f : 1.f / s.y,
             s.z == 0.f ? 0.f : 1.f / s.z);
    for (int i = Cursor().vertex_start; i < m_vert.Count(); ++i)
    {
        m_vert[i].position *= s;
        m_vert[i].normal = ScaledNormal(m_vert[i].normal, s, inv);
    }

    // A reflection turns the triangles inside out; swapping two corners
    // turns them back.
    if (!BuildState().ignore_winding_on_scale && s.x * s.y * s.z < 0.f)
    {
        for (int i = Cursor().index_start; i + 2 < m_indices.Count(); i += 3)
        {
            uint16_t tmp = m_indices[i];
            m_indices[i] = m_indices[i + 1];
            m_indices[i + 1] = tmp;
        }
    }
}

void EasyMesh::Mirror(vec3 const &s)
{
    MeshCursor &cursor = Cursor();
    int nv = m_vert.Count() - cursor.vertex_start;
    int ni = m_indices.Count() - cursor.index_start;
    if (!MakeRoom(nv, ni, "a mirror"))
        return;

    for (int i = 0; i < nv; ++i)
        PushVertexCopy(cursor.vertex_start + i);
    for (int i = 0; i < ni; ++i)
        m_indices.Push((uint16_t)(m_indices[cursor.index_start + i] + nv));

    // Scale only the copies: the cursor starts at them while it runs.
    cursor.vertex_start += nv;
    cursor.index_start += ni;
    Scale(s);
    Cursor().vertex_start -= nv;
    Cursor().index_start -= ni;
}

void EasyMesh::MirrorX()
{
    Mirror(vec3(-1.f, 1.f, 1.f));
}

void EasyMesh::MirrorY()
{
    Mirror(vec3(1.f, -1.f, 1.f));
}

void EasyMesh::MirrorZ()
{
    Mirror(vec3(1.f, 1.f, -1.f));
}

void EasyMesh::RadialJitter(float r)
{
    int start = Cursor().vertex_start;
    int count = m_vert.Count() - start;

    // Vertices at (nearly) the same place move together: each one either
    // leads (-1) or names the earliest leader it is welded to.
    Array<int> weld;
    if (count > 0)
        weld.Resize(count, -1);
    WeldFinder finder;
    for (int i = 0; i < count; ++i)
    {
        vec3 p = m_vert[start + i].position;
        weld[i] = finder.Find(p, [&](int j) { return m_vert[start + j].position; });
        if (weld[i] < 0)
            finder.AddLeader(i, p);
    }

    for (int i = 0; i < count; ++i)
    {
        if (weld[i] < 0)
        {
            float f = (float)ruk::rand() * (1.f / 32767.f) * r + 1.f;
            m_vert[start + i].position *= f;
        }
        else
        {
            m_vert[start + i].position = m_vert[start + weld[i]].position;
        }
    }

    ComputeFlatNormals(Cursor().index_start, m_indices.Count() - Cursor().index_start);
}

void EasyMesh::Chamfer(float f)
{
    for (int i = Cursor().index_start; i + 2 < m_indices.Count(); i += 3)
    {
        vec3 c = (m_vert[m_indices[i]].position + m_vert[m_indices[i + 1]].position
                  + m_vert[m_indices[i + 2]].position)
                 * 0.33333334f;
        for (int k = 0; k < 3; ++k)
        {
            vec3 &p = m_vert[m_indices[i + k]].position;
            p = p - normalize(p - c) * f;
        }
    }
}

} // namespace ruk
