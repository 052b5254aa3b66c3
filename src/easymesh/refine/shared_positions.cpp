#include "easymesh/refine/shared_positions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ruk
{

namespace
{

// Grid cells are a few matching distances wide; a look-up visits the cells
// that a ball a little larger than the matching distance overlaps. The
// margin need not grow with the coordinates: the difference of two nearby
// floats is exact, and rounding the squares and their sum moves the
// distance by under a millionth of it, far less than REACH adds. Beyond
// GRID_LIMIT a coordinate is its own cell (see CellOf).
constexpr double CELL = 0.04;
constexpr double REACH = 0.0101;
constexpr float GRID_LIMIT = 1e6f;
constexpr float MATCH = 0.0001f; // squared distance

bool Matches(vec3 p, vec3 position)
{
    float dx = p.x - position.x, dy = p.y - position.y, dz = p.z - position.z;
    return dx * dx + dy * dy + dz * dz < MATCH;
}

bool Finite(vec3 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

uint64_t SharedPositionTable::CellKey(int x, int y, int z)
{
    return ((uint64_t)(uint32_t)(x & 0x1fffff) << 42) | ((uint64_t)(uint32_t)(y & 0x1fffff) << 21) |
           (uint64_t)(uint32_t)(z & 0x1fffff);
}

namespace
{

uint64_t Mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

} // namespace

int SharedPositionTable::FindCell(uint64_t key) const
{
    if (m_cell_head.empty())
        return -1;
    size_t mask = m_cell_head.size() - 1;
    for (size_t i = Mix(key) & mask;; i = (i + 1) & mask)
    {
        if (m_cell_head[i] < 0)
            return -1;
        if (m_cell_key[i] == key)
            return (int)i;
    }
}

int SharedPositionTable::AddCell(uint64_t key)
{
    if (2 * (m_cells + 1) > (int)m_cell_head.size())
    {
        std::vector<uint64_t> keys = std::move(m_cell_key);
        std::vector<int32_t> heads = std::move(m_cell_head);
        size_t size = std::max<size_t>(64, 2 * heads.size());
        m_cell_key.assign(size, 0);
        m_cell_head.assign(size, -1);
        for (size_t i = 0; i < heads.size(); ++i)
            if (heads[i] >= 0)
            {
                size_t j = Mix(keys[i]) & (size - 1);
                while (m_cell_head[j] >= 0)
                    j = (j + 1) & (size - 1);
                m_cell_key[j] = keys[i];
                m_cell_head[j] = heads[i];
            }
    }
    size_t mask = m_cell_head.size() - 1;
    size_t i = Mix(key) & mask;
    while (m_cell_head[i] >= 0 && m_cell_key[i] != key)
        i = (i + 1) & mask;
    if (m_cell_head[i] < 0)
    {
        m_cell_key[i] = key;
        ++m_cells;
    }
    return (int)i;
}

// Floats this far out are at least 0.0625 apart, more than the matching
// distance: two positions can only match if their coordinates there are
// equal. Such a coordinate gets a cell of its own value (hashed; a shared
// cell only costs a comparison), so far-out meshes are no slower to group.
int SharedPositionTable::CellOf(float f)
{
    if (std::fabs(f) < GRID_LIMIT)
        return (int)std::floor((double)f / CELL);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (int)(Mix(bits) & 0x7fffffff);
}

int SharedPositionTable::EntryOf(int vertex) const
{
    if (vertex < 0 || vertex >= (int)m_entry_of_vertex.size())
        return -1;
    return m_entry_of_vertex[vertex];
}

int SharedPositionTable::LeaderOf(int vertex) const
{
    int e = EntryOf(vertex);
    if (e < 0 || m_entries[e].link < 0)
        return vertex;
    return m_entries[m_entries[e].link].vertex;
}

void SharedPositionTable::AddPosition(int vertex, vec3 position)
{
    if (vertex < 0 || EntryOf(vertex) >= 0)
        return;

    // The first leader, in creation order, within reach.
    // A position that is not finite matches nothing (its distances are NaN
    // or infinite), so it is neither looked up nor entered in the grid.
    int best = -1;
    bool const finite = Finite(position);
    if (finite)
    {
        int lo[3], hi[3];
        for (int k = 0; k < 3; ++k)
        {
            if (std::fabs(position[k]) >= GRID_LIMIT)
            {
                lo[k] = hi[k] = CellOf(position[k]);
                continue;
            }
            lo[k] = (int)std::floor((position[k] - REACH) / CELL);
            hi[k] = (int)std::floor((position[k] + REACH) / CELL);
        }
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z)
                {
                    int cell = FindCell(CellKey(x, y, z));
                    if (cell < 0)
                        continue;
                    // Newest first: the cell's oldest match is its last.
                    for (int rank = m_cell_head[cell]; rank >= 0; rank = m_next_in_cell[rank])
                        if ((best < 0 || rank < best) &&
                            Matches(m_entries[m_leaders[rank]].position, position))
                            best = rank;
                }
    }

    int entry = (int)m_entries.size();
    if ((int)m_entry_of_vertex.size() <= vertex)
        m_entry_of_vertex.resize(vertex + 1, -1);
    m_entry_of_vertex[vertex] = entry;
    m_members.emplace_back();

    if (best >= 0)
    {
        int leader = m_leaders[best];
        m_entries[leader].link = -1;
        m_entries.push_back(Entry{ vertex, position, leader });
        m_members[leader].push_back(entry);
        return;
    }

    int rank = (int)m_leaders.size();
    m_leaders.push_back(entry);
    m_entries.push_back(Entry{ vertex, position, -2 });
    m_next_in_cell.push_back(-1);
    if (finite)
    {
        int cell = AddCell(CellKey(CellOf(position.x), CellOf(position.y), CellOf(position.z)));
        m_next_in_cell[rank] = m_cell_head[cell];
        m_cell_head[cell] = rank;
    }
}

bool SharedPositionTable::GetCoincident(int vertex, Array<int> &out) const
{
    out.Clear();
    int e = EntryOf(vertex);
    if (e < 0 || m_entries[e].link == -2)
        return false;
    int leader = m_entries[e].link == -1 ? e : m_entries[e].link;
    if (leader != e)
        out.Push(m_entries[leader].vertex);
    for (int member : m_members[leader])
        if (member != e)
            out.Push(m_entries[member].vertex);
    return out.Count() > 0;
}

void SharedPositionTable::Family(int v, Array<int> &out) const
{
    GetCoincident(v, out);
    out.Push(v);
}

void SharedPositionTable::IndexTriangles(Array<uint16_t> const &indices, int first)
{
    int count = indices.Count();
    int top = 0;
    for (int i = first; i < count; ++i)
        top = std::max(top, (int)indices[i] + 1);
    m_tri_start.assign(top + 1, 0);
    for (int i = first; i < count; ++i)
        ++m_tri_start[indices[i] + 1];
    for (int v = 0; v < top; ++v)
        m_tri_start[v + 1] += m_tri_start[v];
    m_tri_list.assign(std::max(count - first, 0), 0);
    std::vector<int32_t> fill(m_tri_start.begin(), m_tri_start.end() - 1);
    for (int o = first; o + 2 < count; o += 3)
        for (int k = 0; k < 3; ++k)
        {
            int v = indices[o + k];
            // A triangle naming a vertex twice is listed once for it.
            if ((k > 0 && indices[o] == v) || (k > 1 && indices[o + 1] == v))
                continue;
            m_tri_list[fill[v]++] = o;
        }
    // Unused tail slots (repeated corners) are marked so readers skip them.
    for (int v = 0; v < top; ++v)
        for (int i = fill[v]; i < m_tri_start[v + 1]; ++i)
            m_tri_list[i] = -1;
    m_indexed = true;
    m_indexed_first = first;
    m_indexed_count = count;
}

void SharedPositionTable::CandidateTriangles(int v, Array<uint16_t> const &indices, int first,
                                             Array<int> &out) const
{
    out.Clear();
    Array<int> family;
    Family(v, family);
    if (m_indexed && m_indexed_first == first && m_indexed_count == indices.Count())
    {
        for (int h : family)
        {
            if (h < 0 || h + 1 >= (int)m_tri_start.size())
                continue;
            for (int i = m_tri_start[h]; i < m_tri_start[h + 1]; ++i)
                if (m_tri_list[i] >= 0)
                    out.Push(m_tri_list[i]);
        }
        std::sort(out.begin(), out.end());
        int n = (int)(std::unique(out.begin(), out.end()) - out.begin());
        if (n < out.Count())
            out.Remove(n, out.Count() - n);
        return;
    }
    for (int o = first; o + 2 < indices.Count(); o += 3)
        out.Push(o);
}

bool SharedPositionTable::GetTouchingTriangles(int a, int b, int c, Array<uint16_t> const &indices,
                                               int first, Array<int> &out) const
{
    int value[3] = { a, 0, 0 }, distinct = 1;
    if (b != a)
        value[distinct++] = b;
    if (c != a && c != b)
        value[distinct++] = c;
    // A vertex is in another's group exactly when they have the same leader
    // (an unknown vertex is its own), so each corner costs one look-up
    // rather than a scan of the group: a mesh smoothed down to a point is
    // one group of every vertex.
    int lead[3];
    for (int i = 0; i < distinct; ++i)
        lead[i] = LeaderOf(value[i]);

    Array<int> candidates;
    CandidateTriangles(a, indices, first, candidates);
    out.Clear();
    for (int o : candidates)
    {
        int const corner[3] = { LeaderOf(indices[o]), LeaderOf(indices[o + 1]),
                                LeaderOf(indices[o + 2]) };
        int hits = 0;
        for (int i = 0; i < distinct; ++i)
            hits += corner[0] == lead[i] || corner[1] == lead[i] || corner[2] == lead[i];
        if (hits == distinct)
            out.Push(o);
    }
    return out.Count() > 0;
}

bool SharedPositionTable::GetNeighbours(int v, Array<uint16_t> const &indices, int first,
                                        Array<int> &out) const
{
    Array<int> touching;
    GetTouchingTriangles(v, v, v, indices, first, touching);
    out.Clear();
    // Leaders already listed carry this call's mark: the centre of a wide
    // fan has tens of thousands of neighbours, too many to search the list
    // for each.
    if (++m_mark == 0)
    {
        std::fill(m_listed.begin(), m_listed.end(), 0u);
        m_mark = 1;
    }
    for (int o : touching)
        for (int k = 0; k < 3; ++k)
        {
            int h = indices[o + k];
            if (h == v)
                continue;
            int w = LeaderOf(h);
            if (w == v)
                continue;
            if (w >= (int)m_listed.size())
                m_listed.resize((size_t)w + 1, 0u);
            if (m_listed[w] == m_mark)
                continue;
            m_listed[w] = m_mark;
            out.Push(w);
        }
    return out.Count() > 0;
}

} // namespace ruk
