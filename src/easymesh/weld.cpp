#include "easymesh/weld.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "easymesh/flat_map.h"

namespace ruk
{

namespace
{

// A grid cell, named by the floors of the coordinates divided by the cell
// size, kept as doubles so that huge coordinates need no clamping.
struct Cell
{
    double x, y, z;
    bool operator==(Cell const &other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
};

uint64_t Mix(uint64_t a, uint64_t b, uint64_t c)
{
    uint64_t h = a * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ b) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 31) ^ c) * 0x94D049BB133111EBull;
    return h ^ (h >> 32);
}

uint64_t HashOf(Cell const &c)
{
    uint64_t bits[3];
    memcpy(&bits[0], &c.x, 8);
    memcpy(&bits[1], &c.y, 8);
    memcpy(&bits[2], &c.z, 8);
    return Mix(bits[0], bits[1], bits[2]);
}

// A position by the bits of its coordinates.
struct Place
{
    uint32_t bits[3];
    bool operator==(Place const &o) const
    {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
    }
};

struct CellHash
{
    uint64_t operator()(Cell const &c) const { return HashOf(c); }
};

struct PlaceHash
{
    uint64_t operator()(Place const &p) const { return Mix(p.bits[0], p.bits[1], p.bits[2]); }
};

// The leaders of one cell, as a list threaded through `next` in
// increasing order.
struct Leaders
{
    int first, last;
};

// Adding 0 turns -0 into +0, so both name the same cell.
double Floor(float v, double cell)
{
    return std::floor((double)v / cell) + 0.0;
}

bool Near(vec3 p, vec3 q, float tolerance)
{
    return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance &&
           std::fabs(p.z - q.z) <= tolerance;
}

} // namespace

void FindWeldLeaders(Array<MeshVertex> const &vertices, int start, float tolerance,
                     Array<int> &weld)
{
    int const count = vertices.Count() - start;
    weld.Clear();
    if (count <= 0)
        return;
    weld.Resize(count, -1);

    // Cells eight times the tolerance wide: two positions within tolerance
    // lie in the same or in neighbouring cells, and most positions need
    // look in one or two (cells of twice the tolerance would always take
    // eight). Each cell lists its leaders in increasing order.
    double const cell = 8.0 * (double)tolerance;
    FlatMap<Cell, Leaders, CellHash> grid;
    grid.Reserve((size_t)count);
    std::vector<int> next(count, -1);
    // Most positions repeat exactly (a corner of each triangle around it).
    // A repeat has the answer of its first occurrence: a leader made since
    // then comes later than the one that answered, or than the first
    // occurrence itself when that leads.
    FlatMap<Place, int, PlaceHash> first_at;
    first_at.Reserve((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        vec3 p = vertices[start + i].position;
        // A coordinate that is not finite never compares within tolerance,
        // so such a vertex leads a group of its own that nothing joins.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        // Adding 0 turns -0 into +0: equal positions, equal keys.
        Place place;
        for (int a = 0; a < 3; ++a)
        {
            float const v = p[a] + 0.f;
            memcpy(&place.bits[a], &v, 4);
        }
        auto const seen = first_at.Insert(place, i);
        if (!seen.second)
        {
            int const k = *seen.first;
            weld[i] = weld[k] < 0 ? k : weld[k];
            continue;
        }
        double const base[3] = { Floor(p.x, cell), Floor(p.y, cell), Floor(p.z, cell) };
        // Only the neighbours that positions within tolerance can lie in
        // (with room for the rounding of the float differences): on most
        // axes that is the cell itself.
        double const reach = (double)tolerance * (1.0 + 1e-4);
        double around[3][3];
        int sizes[3];
        for (int a = 0; a < 3; ++a)
        {
            double const x = (double)p[a];
            double const low = std::floor((x - reach) / cell) + 0.0;
            double const high = std::floor((x + reach) / cell) + 0.0;
            // Far from 0, a neighbour may round to the cell itself.
            sizes[a] = 0;
            for (double d : { -1.0, 0.0, 1.0 })
            {
                double v = base[a] + d + 0.0;
                if (v < low || v > high)
                    continue;
                if (sizes[a] == 0 || around[a][sizes[a] - 1] != v)
                    around[a][sizes[a]++] = v;
            }
        }
        int best = -1;
        for (int ix = 0; ix < sizes[0]; ++ix)
            for (int iy = 0; iy < sizes[1]; ++iy)
                for (int iz = 0; iz < sizes[2]; ++iz)
                {
                    Cell const c{ around[0][ix], around[1][iy], around[2][iz] };
                    Leaders const *found = grid.Find(c);
                    if (!found)
                        continue;
                    for (int j = found->first; j >= 0; j = next[j])
                    {
                        if (best >= 0 && j >= best)
                            break;
                        if (Near(p, vertices[start + j].position, tolerance))
                        {
                            best = j;
                            break;
                        }
                    }
                }
        weld[i] = best;
        if (best < 0)
        {
            Cell const c{ base[0], base[1], base[2] };
            auto const list = grid.Insert(c, Leaders{ i, i });
            if (!list.second)
            {
                next[list.first->last] = i;
                list.first->last = i;
            }
        }
    }
}

} // namespace ruk
