#include "easymesh/csg/stitch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "easymesh/flat_map.h"
#include "easymesh/weld.h"

namespace ruk
{

namespace
{

// A triangle by its mesh vertices and by the leaders of their positions.
struct Corners
{
    int v[3];
    int at[3];
    int order = 0; // of the triangle it came from, to keep the list's order
};

// The order of the triangles that cover open loops: after all the others.
constexpr int COVER_ORDER = 1 << 30;

uint64_t DirectedKey(int a, int b)
{
    return (uint64_t)(uint32_t)a << 32 | (uint32_t)b;
}

int KeyStart(uint64_t key)
{
    return (int)(key >> 32);
}

int KeyEnd(uint64_t key)
{
    return (int)(uint32_t)key;
}

uint64_t EdgeKey(int a, int b)
{
    return a < b ? DirectedKey(a, b) : DirectedKey(b, a);
}

// How many times an edge is run each way: `up` from the lesser place to
// the greater, `down` back.
struct BothWays
{
    int up = 0, down = 0;
};

// The runs of the triangles' edges, by EdgeKey, in the order the
// triangles first run them; one entry holds both ways, so that whether an
// edge is open takes no second look-up. `room` is the number of runs to
// expect; most edges are run once each way.
using EdgeRuns = FlatMap<uint64_t, BothWays, KeyHash>;

void AddRun(EdgeRuns &runs, int a, int b)
{
    BothWays &r = runs[EdgeKey(a, b)];
    ++(a < b ? r.up : r.down);
}

EdgeRuns CountRuns(std::vector<Corners> const &tris, size_t room)
{
    EdgeRuns runs;
    runs.Reserve(room / 2);
    for (Corners const &c : tris)
        for (int k = 0; k < 3; ++k)
            AddRun(runs, c.at[k], c.at[(k + 1) % 3]);
    return runs;
}

// The same, with the runs of triangles left out of the list (`met`, as
// directed edges) counted too.
EdgeRuns CountRuns(std::vector<Corners> const &tris, std::vector<std::pair<int, int>> const &met)
{
    EdgeRuns runs = CountRuns(tris, (tris.size() + met.size()) * 3);
    for (auto const &e : met)
        AddRun(runs, e.first, e.second);
    return runs;
}

// Calls open(a, b, surplus) for each edge a -> b run more often than its
// reverse (an edge still open), with how many times more.
template <typename Open> void ForEachOpen(EdgeRuns const &runs, Open open)
{
    for (auto const &r : runs)
    {
        int const low = KeyStart(r.first), high = KeyEnd(r.first);
        if (r.second.up > r.second.down)
            open(low, high, r.second.up - r.second.down);
        else if (r.second.down > r.second.up)
            open(high, low, r.second.down - r.second.up);
    }
}

struct Cell
{
    double x, y, z;
    bool operator==(Cell const &o) const { return x == o.x && y == o.y && z == o.z; }
};

struct CellHash
{
    size_t operator()(Cell const &c) const
    {
        uint64_t b[3];
        memcpy(&b[0], &c.x, 8);
        memcpy(&b[1], &c.y, 8);
        memcpy(&b[2], &c.z, 8);
        uint64_t h = b[0] * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29) ^ b[1]) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 31) ^ b[2]) * 0x94D049BB133111EBull;
        return (size_t)(h ^ (h >> 32));
    }
};

Cell CellOf(double x, double y, double z, double cell)
{
    return Cell{ std::floor(x / cell) + 0.0, std::floor(y / cell) + 0.0,
                 std::floor(z / cell) + 0.0 };
}

// The cells that points along the segment from pa by d fall in, one point
// for each cell-long step. False when one lies so far from 0 that the
// name of a neighbour can round to its own.
bool StepCells(vec3 pa, double const d[3], int steps, double cell, std::vector<Cell> &centers)
{
    centers.clear();
    double const exact = 4503599627370496.0; // 2^52: whole numbers step by 1
    bool near_zero = true;
    for (int s = 0; s <= steps; ++s)
    {
        double f = (double)s / std::max(steps, 1);
        Cell c = CellOf(pa.x + d[0] * f, pa.y + d[1] * f, pa.z + d[2] * f, cell);
        near_zero =
            near_zero && std::fabs(c.x) < exact && std::fabs(c.y) < exact && std::fabs(c.z) < exact;
        centers.push_back(c);
    }
    return near_zero;
}

// The cells next to (or at) any of the centers, each listed once.
void CellsNext(std::vector<Cell> const &centers, std::vector<Cell> &cells)
{
    cells.clear();
    for (Cell const &c : centers)
        for (double dx = -1; dx <= 1; ++dx)
            for (double dy = -1; dy <= 1; ++dy)
                for (double dz = -1; dz <= 1; ++dz)
                    cells.push_back(Cell{ c.x + dx, c.y + dy, c.z + dz });
    std::sort(cells.begin(), cells.end(),
              [](Cell const &p, Cell const &q) {
                  return p.x != q.x ? p.x < q.x : p.y != q.y ? p.y < q.y : p.z < q.z;
              });
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

// How many cells CellsNext lists for the centers of StepCells near 0,
// counted without listing them. The centers move one way on each axis, so
// a cell next to an earlier center is next to the one just before as well:
// each center adds the cells of its block that the block before lacks.
int64_t CountCellsNext(std::vector<Cell> const &centers)
{
    auto shared = [](double a, double b) { return std::max(0.0, 3.0 - std::fabs(a - b)); };
    int64_t count = 27;
    for (size_t i = 1; i < centers.size(); ++i)
    {
        Cell const &c = centers[i], &b = centers[i - 1];
        count += 27 - (int64_t)(shared(c.x, b.x) * shared(c.y, b.y) * shared(c.z, b.z));
    }
    return count;
}

// Edges up to this many tolerances long are asked over their box: the
// rounding of a corner's distance from them stays far below a tolerance.
constexpr double BOX_REACH = 1e6;

bool Finite(vec3 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double Length(double const d[3])
{
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Twice the area over the longest edge: how far the corner opposite that
// edge lies from it. A triangle lower than the tolerance is a crack filler
// whose corner should split the edge instead.
double Height(vec3 p0, vec3 p1, vec3 p2)
{
    vec3 const p[3] = { p0, p1, p2 };
    double e[3][3], longest = 0;
    for (int k = 0; k < 3; ++k)
    {
        for (int a = 0; a < 3; ++a)
            e[k][a] = (double)p[(k + 1) % 3][a] - p[k][a];
        longest = std::max(longest, Length(e[k]));
    }
    double c[3] = { e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                    e[0][0] * e[1][1] - e[0][1] * e[1][0] };
    return longest > 0 ? Length(c) / longest : 0.0;
}

// Whether Height would be no less than `tolerance`, told without roots:
// twice the area against the tolerance times the longest edge, squared,
// with room for the rounding of both. False tells nothing.
bool SurelyHigh(vec3 p0, vec3 p1, vec3 p2, float tolerance)
{
    vec3 const p[3] = { p0, p1, p2 };
    double e[3][3], longest2 = 0;
    for (int k = 0; k < 3; ++k)
    {
        for (int a = 0; a < 3; ++a)
            e[k][a] = (double)p[(k + 1) % 3][a] - p[k][a];
        longest2 = std::max(longest2, e[k][0] * e[k][0] + e[k][1] * e[k][1] + e[k][2] * e[k][2]);
    }
    double c[3] = { e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                    e[0][0] * e[1][1] - e[0][1] * e[1][0] };
    double const area2 = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    return area2 > longest2 * ((double)tolerance * tolerance) * (1 + 1e-6);
}

MeshVertex Blend(MeshVertex const &a, MeshVertex const &b, float t, vec3 position)
{
    MeshVertex v = a;
    v.position = position;
    v.normal = normalize(a.normal + (b.normal - a.normal) * t);
    v.color = a.color + (b.color - a.color) * t;
    v.texcoord = a.texcoord + (b.texcoord - a.texcoord) * t;
    v.reserved_floats = a.reserved_floats + (b.reserved_floats - a.reserved_floats) * t;
    return v;
}

// Whether vertex a may stand for b at a split: what shows of it (colour,
// texture) is alike; the normal matters little in a flat face.
bool Alike(MeshVertex const &a, MeshVertex const &b)
{
    float const tiny = 1.f / 1024.f;
    for (int k = 0; k < 4; ++k)
        if (std::fabs(a.color[k] - b.color[k]) > tiny ||
            std::fabs(a.texcoord[k] - b.texcoord[k]) > tiny)
            return false;
    return dot(a.normal, b.normal) > 0.99f;
}

// The mesh vertices at each place (a leader, below the vertex count),
// the one added last first.
class PlaceRecords
{
public:
    PlaceRecords(int places, size_t room) : m_first(places, -1) { m_records.reserve(room); }

    void Add(int place, int vertex)
    {
        m_records.push_back(Record{ vertex, m_first[place] });
        m_first[place] = (int)m_records.size() - 1;
    }
    // A record of `place`, or -1.
    int First(int place) const { return m_first[place]; }
    // The record after r, or -1.
    int Next(int r) const { return m_records[r].next; }
    int Vertex(int r) const { return m_records[r].vertex; }

private:
    struct Record
    {
        int vertex, next;
    };
    std::vector<int> m_first;
    std::vector<Record> m_records;
};

// Triangles meeting back to back on the same three places enclose nothing:
// both go. Returns whether any went.
bool DropOpposedTwins(std::vector<Corners> &tris)
{
    auto key = [](Corners const &c)
    {
        int s[3] = { c.at[0], c.at[1], c.at[2] };
        std::sort(s, s + 3);
        return (uint64_t)(uint32_t)s[0] * 0x9E3779B97F4A7C15ull ^
               ((uint64_t)(uint32_t)s[1] << 21 | (uint64_t)(uint32_t)s[2] << 42 |
                (uint64_t)(uint32_t)s[2] >> 22);
    };
    auto same = [](Corners const &a, Corners const &b, bool &turned)
    {
        for (int r = 0; r < 3; ++r)
        {
            if (a.at[0] != b.at[r])
                continue;
            if (a.at[1] == b.at[(r + 1) % 3] && a.at[2] == b.at[(r + 2) % 3])
                return turned = false, true;
            if (a.at[1] == b.at[(r + 2) % 3] && a.at[2] == b.at[(r + 1) % 3])
                return turned = true, true;
        }
        return false;
    };
    // The triangles still unpaired with each key, in their order: a list
    // from the first to the last.
    struct Ends
    {
        int first, last;
    };
    FlatMap<uint64_t, Ends, KeyHash> by_places;
    by_places.Reserve(tris.size());
    std::vector<int> next(tris.size(), -1);
    std::vector<char> gone(tris.size(), 0);
    bool any = false;
    for (int i = 0; i < (int)tris.size(); ++i)
    {
        auto got = by_places.Insert(key(tris[i]), Ends{ i, i });
        if (got.second)
            continue;
        Ends &list = *got.first;
        bool paired = false;
        for (int j = list.first, before = -1; j >= 0; before = j, j = next[j])
        {
            bool turned;
            if (same(tris[i], tris[j], turned) && turned)
            {
                gone[i] = gone[j] = 1;
                // j leaves the list.
                (before < 0 ? list.first : next[before]) = next[j];
                if (list.last == j)
                    list.last = before;
                paired = any = true;
                break;
            }
        }
        if (!paired)
        {
            if (list.last < 0)
                list.first = i;
            else
                next[list.last] = i;
            list.last = i;
        }
    }
    if (any)
    {
        int w = 0;
        for (int i = 0; i < (int)tris.size(); ++i)
            if (!gone[i])
                tris[w++] = tris[i];
        tris.resize(w);
    }
    return any;
}

// Newell's normal of a closed polygon: its area vector, whatever its shape.
vec3 PolygonNormal(std::vector<vec3> const &p)
{
    double n[3] = { 0, 0, 0 };
    for (size_t i = 0; i < p.size(); ++i)
    {
        vec3 a = p[i], b = p[(i + 1) % p.size()];
        n[0] += ((double)a.y - b.y) * ((double)a.z + b.z);
        n[1] += ((double)a.z - b.z) * ((double)a.x + b.x);
        n[2] += ((double)a.x - b.x) * ((double)a.y + b.y);
    }
    return vec3((float)n[0], (float)n[1], (float)n[2]);
}

constexpr size_t MAX_COVERED_LOOP = 64;

// Triangles by TriangleKey; the values are not used.
using TriangleSet = FlatMap<uint64_t, char, KeyHash>;

// A triangle by its places in their cyclic order, the least first.
uint64_t TriangleKey(int a, int b, int c)
{
    if (b < a && b < c)
        std::swap(a, b), std::swap(b, c); // b, c, a
    else if (c < a && c < b)
        std::swap(b, c), std::swap(a, b); // c, a, b
    return (uint64_t)(uint32_t)a << 42 | (uint64_t)(uint32_t)b << 21 | (uint32_t)c;
}

// Covers one loop of open edges with triangles running against it, ear
// by ear: of the ears with no other corner of the loop inside, seen along
// the loop's normal, the best-shaped goes first. An ear that is the
// reverse of a triangle in `stray` (when given) goes before any: the two
// cancel, and the loop closes without a cover over that piece.
void CoverLoop(std::vector<int> loop, std::vector<vec3> const &place,
               std::unordered_map<int, int> &record, TriangleSet const *stray,
               std::vector<Corners> &tris)
{
    std::reverse(loop.begin(), loop.end());
    std::vector<vec3> at;
    for (int v : loop)
        at.push_back(place[v]);
    vec3 const n = PolygonNormal(at);
    // Two axes across the normal.
    vec3 const u = normalize(std::fabs(n.x) < std::fabs(n.y) ? cross(n, vec3(1, 0, 0))
                                                             : cross(n, vec3(0, 1, 0)));
    vec3 const w = normalize(cross(n, u));
    auto flat = [&](vec3 p) { return vec3(dot(p, u), dot(p, w), 0.f); };
    auto inside = [&](vec3 p, vec3 a, vec3 b, vec3 c)
    {
        auto side = [](vec3 p, vec3 a, vec3 b)
        { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        return side(p, a, b) > 0 && side(p, b, c) > 0 && side(p, c, a) > 0;
    };
    while (loop.size() >= 3)
    {
        int const m = (int)loop.size();
        int best = 0;
        double best_quality = -1e300;
        for (int i = 0; i < m; ++i)
        {
            int const ia = (i + m - 1) % m, ic = (i + 1) % m;
            vec3 a = at[ia], b = at[i], c = at[ic];
            vec3 area = cross(b - a, c - a);
            double sum = (double)dot(b - a, b - a) + dot(c - b, c - b) + dot(a - c, a - c);
            double quality = sum > 0 ? length(area) / sum : 0.0;
            if (dot(area, n) <= 0.f)
                quality -= 2.0; // reflex: only when nothing else is left
            else
            {
                vec3 fa = flat(a), fb = flat(b), fc = flat(c);
                for (int j = 0; j < m; ++j)
                    if (j != ia && j != i && j != ic && loop[j] != loop[ia] && loop[j] != loop[i] &&
                        loop[j] != loop[ic] && inside(flat(at[j]), fa, fb, fc))
                    {
                        quality -= 1.0; // holds another corner
                        break;
                    }
            }
            if (stray && stray->Find(TriangleKey(loop[ia], loop[ic], loop[i])))
                quality += 8.0; // above every other kind
            if (quality > best_quality)
                best_quality = quality, best = i;
        }
        Corners c;
        c.order = COVER_ORDER;
        int const corner[3] = { (best + m - 1) % m, best, (best + 1) % m };
        for (int k = 0; k < 3; ++k)
        {
            c.at[k] = loop[corner[k]];
            c.v[k] = record[c.at[k]];
        }
        tris.push_back(c);
        loop.erase(loop.begin() + best);
        at.erase(at.begin() + best);
    }
}

// Closes what the cuts left open: every loop of open edges is covered by
// triangles running the other way, clipped ear by ear, the best-shaped ear
// first (with cancel, an ear that reverses a triangle already there before
// all). The loops are small (a piece lost to rounding), so the cover lies
// within them.
void FillLoops(std::vector<Corners> &tris, std::vector<std::pair<int, int>> const &met,
               std::vector<vec3> const &place, bool cancel, int64_t &work)
{
    // How many more times each open edge is run than its reverse, and the
    // places open edges start at.
    FlatMap<uint64_t, int, KeyHash> surplus; // by DirectedKey
    std::vector<char> starts(place.size(), 0);
    ForEachOpen(CountRuns(tris, met),
                [&](int a, int b, int more)
                {
                    surplus.Insert(DirectedKey(a, b), more);
                    starts[a] = 1;
                });
    TriangleSet present;
    if (cancel)
    {
        present.Reserve(tris.size());
        for (Corners const &c : tris)
            present.Insert(TriangleKey(c.at[0], c.at[1], c.at[2]), 0);
    }
    // Open edges by their start, and a mesh vertex at each place they touch.
    std::unordered_map<int, std::vector<int>> from;
    std::unordered_map<int, int> record;
    for (Corners const &c : tris)
        for (int k = 0; k < 3; ++k)
        {
            int a = c.at[k], b = c.at[(k + 1) % 3];
            int *more = starts[a] ? surplus.Find(DirectedKey(a, b)) : nullptr;
            if (!more || *more == 0)
                continue;
            --*more; // the first runs of an open edge, as many as its surplus
            from[a].push_back(b);
            record.emplace(a, c.v[k]);
            record.emplace(b, c.v[(k + 1) % 3]);
        }

    // Each loop is walked along its open edges; a walk that comes back to
    // a place it passed splits off the loop it closed, so that loops
    // touching at a corner are covered one by one.
    std::vector<int> path, loop;
    std::unordered_map<int, int> in_path; // place -> its position in path
    for (auto &start : from)
    {
        while (!start.second.empty())
        {
            path.assign(1, start.first);
            in_path.clear();
            in_path[start.first] = 0;
            int cur = start.first;
            for (int steps = 0; steps < 1 << 16; ++steps)
            {
                auto out = from.find(cur);
                if (out == from.end() || out->second.empty())
                    break;
                cur = out->second.back();
                out->second.pop_back();
                auto seen = in_path.find(cur);
                if (seen == in_path.end())
                {
                    in_path[cur] = (int)path.size();
                    path.push_back(cur);
                    continue;
                }
                int const j = seen->second;
                loop.assign(path.begin() + j, path.end());
                for (size_t i = j + 1; i < path.size(); ++i)
                    in_path.erase(path[i]);
                path.resize(j + 1);
                // Rounding leaves small loops; a long one is a piece lost
                // by operands that cross themselves, which no cover mends.
                if (loop.size() >= 3 && loop.size() <= MAX_COVERED_LOOP)
                {
                    work += (int64_t)(loop.size() * loop.size() * loop.size());
                    CoverLoop(loop, place, record, cancel ? &present : nullptr, tris);
                }
            }
        }
    }
}

// How far the triangles are from meeting every edge exactly twice, once
// either way: the directed edges run more than once, and those run more
// often than their reverse.
struct Unmatched
{
    int doubled = 0, open = 0;
};

Unmatched UnmatchedRuns(std::vector<Corners> const &tris,
                        std::vector<std::pair<int, int>> const &met)
{
    Unmatched u;
    for (auto const &r : CountRuns(tris, met))
    {
        u.doubled += (r.second.up > 1) + (r.second.down > 1);
        u.open += r.second.up != r.second.down;
    }
    return u;
}

// A triangle lower than the tolerance whose far corner lies over its
// longest edge is a cap: turning that edge within the pair of triangles
// sharing it makes two of reasonable shape, the surface unchanged.
void FlipCaps(std::vector<Corners> &tris, std::vector<vec3> const &place, float tolerance)
{
    auto height = [&](Corners const &c)
    { return Height(place[c.at[0]], place[c.at[1]], place[c.at[2]]); };
    auto normal = [&](Corners const &c)
    { return cross(place[c.at[1]] - place[c.at[0]], place[c.at[2]] - place[c.at[0]]); };
    auto longest_edge = [&](Corners const &t)
    {
        int k = 0;
        float longest = -1.f;
        for (int e = 0; e < 3; ++e)
        {
            float l = length(place[t.at[(e + 1) % 3]] - place[t.at[e]]);
            if (l > longest)
                longest = l, k = e;
        }
        return k;
    };
    std::vector<double> heights;
    std::vector<signed char> turned_edge; // of each triangle that may turn one
    std::vector<char> starts;             // by place
    FlatMap<uint64_t, int, KeyHash> owner;
    heights.resize(tris.size());
    for (size_t i = 0; i < tris.size(); ++i)
        heights[i] = height(tris[i]);
    std::vector<char> touched;
    for (int pass = 0; pass < 4; ++pass)
    {
        bool low = false;
        for (double h : heights)
            low = low || h < tolerance;
        if (!low)
            return;
        // Who runs the edges a low triangle would turn, the other way: only
        // those are asked for, and only of edges between places they
        // start from; few triangles are low.
        int const NONE = -2, MANY = -1;
        owner.Clear();
        turned_edge.assign(tris.size(), -1);
        starts.assign(place.size(), 0);
        for (size_t i = 0; i < tris.size(); ++i)
            if (!(heights[i] >= tolerance))
            {
                Corners const &t = tris[i];
                int const k = longest_edge(t);
                turned_edge[i] = (signed char)k;
                owner.Insert(DirectedKey(t.at[(k + 1) % 3], t.at[k]), NONE);
                starts[t.at[(k + 1) % 3]] = 1;
            }
        for (int i = 0; i < (int)tris.size(); ++i)
            for (int k = 0; k < 3; ++k)
                if (starts[tris[i].at[k]])
                    if (int *o = owner.Find(DirectedKey(tris[i].at[k], tris[i].at[(k + 1) % 3])))
                        *o = *o == NONE ? i : MANY;
        touched.assign(tris.size(), 0);
        bool any = false;
        for (int i = 0; i < (int)tris.size(); ++i)
        {
            Corners const t = tris[i];
            if (touched[i] || turned_edge[i] < 0)
                continue;
            int const a = turned_edge[i], b = (a + 1) % 3, p = (a + 2) % 3;
            int const j = *owner.Find(DirectedKey(t.at[b], t.at[a]));
            if (j < 0 || touched[j])
                continue;
            Corners const n = tris[j];
            int m = 0;
            while (m < 3 && !(n.at[m] == t.at[b] && n.at[(m + 1) % 3] == t.at[a]))
                ++m;
            if (m == 3)
                continue;
            int const q = (m + 2) % 3;
            if (n.at[q] == t.at[p])
                continue;
            Corners one, two;
            one.order = t.order, two.order = n.order;
            one.at[0] = t.at[p], one.v[0] = t.v[p];
            one.at[1] = t.at[a], one.v[1] = t.v[a];
            one.at[2] = n.at[q], one.v[2] = n.v[q];
            two.at[0] = n.at[q], two.v[0] = n.v[q];
            two.at[1] = n.at[m], two.v[1] = n.v[m];
            two.at[2] = t.at[p], two.v[2] = t.v[p];
            vec3 const facing = normal(n);
            if (std::min(height(one), height(two)) <= std::min(heights[i], heights[j]) ||
                dot(normal(one), facing) <= 0.f || dot(normal(two), facing) <= 0.f)
                continue;
            tris[i] = one;
            tris[j] = two;
            touched[i] = touched[j] = 1;
            any = true;
        }
        if (!any)
            break;
        for (size_t i = 0; i < tris.size(); ++i)
            if (touched[i])
                heights[i] = height(tris[i]);
    }
}

// Keeps in `tris` the triangles with a corner at a marked place and moves
// the others to `left`; the edges of those left that run between places of
// those kept are added to `met` (they meet the kept ones as before). The
// places of the kept triangles, marked.
std::vector<char> TakeAt(std::vector<char> const &marked, std::vector<Corners> &tris,
                         std::vector<Corners> &left, std::vector<std::pair<int, int>> &met)
{
    std::vector<Corners> taking;
    std::vector<char> taken(marked.size(), 0);
    for (Corners const &c : tris)
    {
        bool const take = marked[c.at[0]] || marked[c.at[1]] || marked[c.at[2]];
        (take ? taking : left).push_back(c);
        if (take)
            for (int k = 0; k < 3; ++k)
                taken[c.at[k]] = 1;
    }
    for (Corners const &c : left)
        for (int k = 0; k < 3; ++k)
        {
            int const a = c.at[k], b = c.at[(k + 1) % 3];
            if (taken[a] && taken[b])
                met.emplace_back(a, b);
        }
    tris.swap(taking);
    return taken;
}

} // namespace

bool IsClosedSurface(EasyMesh const &mesh, int first_index, int end_index, int first_vertex,
                     Array<int> const &weld)
{
    auto place = [&](int v)
    {
        int w = v < first_vertex ? -1 : weld[v - first_vertex];
        return w < 0 ? v : first_vertex + w;
    };
    FlatMap<uint64_t, int, KeyHash> balance;
    balance.Reserve((size_t)(end_index - first_index));
    for (int o = first_index; o + 2 < end_index; o += 3)
    {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = place(mesh.Indices()[o + k]);
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            continue;
        for (int k = 0; k < 3; ++k)
        {
            int a = c[k], b = c[(k + 1) % 3];
            balance[EdgeKey(a, b)] += a < b ? 1 : -1;
        }
    }
    for (auto const &b : balance)
        if (b.second != 0)
            return false;
    return balance.Size() > 0;
}

bool StitchSurface(EasyMesh &mesh, int first_index, int first_vertex, float tolerance,
                   bool close_loops, int64_t budget, int64_t &work, bool drop_fins,
                   std::vector<char> const *cut)
{
    Array<MeshVertex> &vert = mesh.Vertices();
    Array<uint16_t> &indices = mesh.Indices();
    if (mesh.HasFailed() || indices.Count() - first_index < 3)
        return !mesh.HasFailed();

    // Positions within the tolerance of each other become one: the leader's.
    // Only the vertices the triangles use are welded; the cuts leave many
    // more (those of deleted pieces) behind.
    std::vector<int> leader(vert.Count());
    for (int v = 0; v < vert.Count(); ++v)
        leader[v] = v;
    {
        std::vector<char> used(vert.Count(), 0);
        for (int o = first_index; o < indices.Count(); ++o)
            used[indices[o]] = 1;
        Array<MeshVertex> welded;
        std::vector<int> vertex_of;
        for (int v = first_vertex; v < vert.Count(); ++v)
            if (used[v])
            {
                welded.Push(vert[v]);
                vertex_of.push_back(v);
            }
        Array<int> weld;
        FindWeldLeaders(welded, 0, tolerance, weld);
        for (int i = 0; i < welded.Count(); ++i)
            if (weld[i] >= 0)
                leader[vertex_of[i]] = vertex_of[weld[i]];
        work += (int64_t)(indices.Count() - first_index) + welded.Count();
    }
    std::vector<vec3> place(vert.Count());
    for (int v = 0; v < vert.Count(); ++v)
        place[v] = vert[leader[v]].position;

    std::vector<Corners> tris;
    tris.reserve((indices.Count() - first_index) / 3);
    for (int o = first_index; o + 2 < indices.Count(); o += 3)
    {
        Corners c;
        for (int k = 0; k < 3; ++k)
        {
            c.v[k] = indices[o + k];
            c.at[k] = leader[c.v[k]];
        }
        c.order = (o - first_index) / 3;
        if (c.at[0] == c.at[1] || c.at[1] == c.at[2] || c.at[2] == c.at[0])
            continue;
        tris.push_back(c);
    }

    // Only triangles with a corner where a cut passed can have to meet
    // anew: the others, and the edges between their places, stay as they
    // are, out of every step below. Their edges between places of the
    // triangles that take part count as met (`frame`).
    std::vector<Corners> cold;
    std::vector<std::pair<int, int>> frame;
    if (cut)
    {
        std::vector<char> cut_place(vert.Count(), 0);
        for (Corners const &c : tris)
            if ((*cut)[c.order])
                for (int k = 0; k < 3; ++k)
                    cut_place[c.at[k]] = 1;
        work += (int64_t)tris.size();
        TakeAt(cut_place, tris, cold, frame);
    }
    // A triangle lower than the tolerance goes; the edge its far corner
    // lies on is split there instead, below.
    auto drop_low = [&]
    {
        size_t w = 0;
        for (Corners const &c : tris)
            if (!Finite(place[c.at[0]]) || !Finite(place[c.at[1]]) || !Finite(place[c.at[2]]) ||
                SurelyHigh(place[c.at[0]], place[c.at[1]], place[c.at[2]], tolerance) ||
                Height(place[c.at[0]], place[c.at[1]], place[c.at[2]]) >= tolerance)
                tris[w++] = c;
        tris.resize(w);
    };
    drop_low();
    DropOpposedTwins(tris);

    std::vector<MeshVertex> added; // mesh vertices from vert.Count() on
    auto vertex = [&](int v) -> MeshVertex const &
    { return v < vert.Count() ? vert[v] : added[v - vert.Count()]; };
    // The vertices at each place, so that a split can take one of them
    // rather than spend a new vertex: the one recorded last is asked first.
    PlaceRecords records(vert.Count(), tris.size() * 3);
    for (Corners const &c : tris)
        for (int k = 0; k < 3; ++k)
            records.Add(c.at[k], c.v[k]);

    // Only triangles at the ends of edges still open take part in the
    // rounds below: splits happen on open edges alone, and an edge shared
    // with a triangle left aside is met already, so it never opens. Those
    // edges count as met all along; the triangles left aside come back,
    // in their places, for what follows the rounds.
    std::vector<Corners> aside;
    std::vector<std::pair<int, int>> met;
    {
        work += (int64_t)tris.size() * 3;
        std::vector<char> hot(vert.Count(), 0);
        ForEachOpen(CountRuns(tris, tris.size() * 3),
                    [&](int a, int b, int) { hot[a] = hot[b] = 1; });
        std::vector<char> const taken = TakeAt(hot, tris, aside, met);
        for (auto const &e : frame)
            if (taken[e.first] && taken[e.second])
                met.push_back(e);
    }

    bool open_left = false;
    for (int round = 0; round < 16 && work <= budget; ++round)
    {
        work += (int64_t)(tris.size() + met.size()) * 3;
        // Edges not met by as many triangles running the other way.
        EdgeRuns runs = CountRuns(tris, (tris.size() + met.size()) * 3);
        for (auto const &e : met)
            AddRun(runs, e.first, e.second);
        std::vector<std::pair<int, int>> open;
        ForEachOpen(runs, [&](int a, int b, int) { open.emplace_back(a, b); });
        open_left = !open.empty();
        if (!open_left)
            break;

        // Their corners, in a grid of cells about one open edge long.
        std::vector<double> lengths;
        std::vector<int> ends;
        for (auto const &e : open)
        {
            if (!Finite(place[e.first]) || !Finite(place[e.second]))
                continue;
            lengths.push_back(length(place[e.second] - place[e.first]));
            ends.push_back(e.first);
            ends.push_back(e.second);
        }
        if (lengths.empty())
            break;
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
        double const longest = *std::max_element(lengths.begin(), lengths.end());
        double const cell =
            std::max({ lengths[lengths.size() / 2], 4.0 * tolerance, longest / 16.0 });
        // Each cell's corners, linked from the cell's first.
        FlatMap<Cell, int, CellHash> grid;
        grid.Reserve(ends.size());
        std::vector<int> next_in_cell(ends.size());
        for (size_t i = 0; i < ends.size(); ++i)
        {
            vec3 const p = place[ends[i]];
            auto got = grid.Insert(CellOf(p.x, p.y, p.z, cell), (int)i);
            next_in_cell[i] = got.second ? -1 : *got.first;
            *got.first = (int)i;
        }

        // Corners lying on an open edge, between its ends: the edge is split
        // there, in every triangle that has it.
        FlatMap<uint64_t, int, KeyHash> on_edge; // -> its list in on_edge_lists
        std::vector<std::vector<int>> on_edge_lists;
        std::vector<int> near;
        std::vector<Cell> centers, cells;
        double const far_off = (double)tolerance * tolerance * (1 + 1e-6);
        for (auto const &e : open)
        {
            if (work > budget)
                break; // the caller gives the result up
            vec3 const pa = place[e.first], pb = place[e.second];
            if (!Finite(pa) || !Finite(pb))
                continue;
            double d[3] = { (double)pb.x - pa.x, (double)pb.y - pa.y, (double)pb.z - pa.z };
            double const l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (l2 == 0)
                continue;
            int const steps = (int)std::ceil(std::sqrt(l2) / cell);
            // The budget counts a look-up for each cell next to a step's;
            // when the cells over the segment's box, grown by more than
            // the tolerance, are fewer, those are asked instead: they hold
            // every corner that can lie on the edge as well.
            bool const exact = StepCells(pa, d, steps, cell, centers);
            int64_t count;
            if (exact)
                count = CountCellsNext(centers);
            else
            {
                CellsNext(centers, cells);
                count = (int64_t)cells.size();
            }
            work += count;
            near.clear();
            auto look_up = [&](Cell const &c)
            {
                if (int const *first = grid.Find(c))
                    for (int i = *first; i >= 0; i = next_in_cell[i])
                        near.push_back(ends[i]);
            };
            double const grow = 2.0 * tolerance;
            Cell const low = CellOf(std::min(pa.x, pb.x) - grow, std::min(pa.y, pb.y) - grow,
                                    std::min(pa.z, pb.z) - grow, cell);
            Cell const high = CellOf(std::max(pa.x, pb.x) + grow, std::max(pa.y, pb.y) + grow,
                                     std::max(pa.z, pb.z) + grow, cell);
            double const box = (high.x - low.x + 1) * (high.y - low.y + 1) * (high.z - low.z + 1);
            if (exact && l2 < BOX_REACH * BOX_REACH * (double)tolerance * tolerance &&
                box <= (double)count)
            {
                for (double x = low.x; x <= high.x; ++x)
                    for (double y = low.y; y <= high.y; ++y)
                        for (double z = low.z; z <= high.z; ++z)
                            look_up(Cell{ x, y, z });
            }
            else
            {
                if (exact)
                    CellsNext(centers, cells);
                for (Cell const &c : cells)
                    look_up(c);
            }
            // Each corner lies in one cell, and each cell is asked once:
            // no corner comes twice. Their order does not matter either,
            // as a split sorts its points along the edge.
            for (int w : near)
            {
                if (w == e.first || w == e.second)
                    continue;
                vec3 const pw = place[w];
                double q[3] = { (double)pw.x - pa.x, (double)pw.y - pa.y, (double)pw.z - pa.z };
                double const along = q[0] * d[0] + q[1] * d[1] + q[2] * d[2];
                if (along <= 0)
                    continue; // t <= 0 below
                double t = along / l2;
                if (t <= 0 || t >= 1)
                    continue;
                double off[3] = { q[0] - d[0] * t, q[1] - d[1] * t, q[2] - d[2] * t };
                // Far off the edge by a margin the rounding of the root
                // cannot bridge: no root needed.
                if (off[0] * off[0] + off[1] * off[1] + off[2] * off[2] > far_off)
                    continue;
                double r[3] = { (double)pw.x - pb.x, (double)pw.y - pb.y, (double)pw.z - pb.z };
                if (Length(off) <= tolerance && Length(q) > tolerance && Length(r) > tolerance)
                {
                    auto got =
                        on_edge.Insert(EdgeKey(e.first, e.second), (int)on_edge_lists.size());
                    if (got.second)
                        on_edge_lists.emplace_back();
                    on_edge_lists[*got.first].push_back(w);
                }
            }
        }
        // Each triangle with such an edge becomes a fan from the corner
        // opposite it, in the triangle's own plane and winding.
        if (work > budget)
            break;
        std::vector<Corners> next;
        next.reserve(tris.size() + on_edge.Size() * 2);
        std::vector<Corners> pending;
        std::vector<std::pair<float, int>> cut;
        bool split = false;
        for (Corners const &start : tris)
        {
            // A corner found on an edge of its own triangle (a sliver) would
            // split it without end; such points are passed over, and a
            // triangle broken into more pieces than its edges can hold
            // stays whole.
            size_t const first = next.size();
            bool whole = false, cut_here = false;
            pending.assign(1, start);
            while (!pending.empty() && !whole)
            {
                Corners c = pending.back();
                pending.pop_back();
                int k = 0;
                cut.clear();
                for (; k < 3 && cut.empty(); ++k)
                {
                    int const *found = on_edge.Find(EdgeKey(c.at[k], c.at[(k + 1) % 3]));
                    if (!found)
                        continue;
                    vec3 const pa = place[c.at[k]], d = place[c.at[(k + 1) % 3]] - pa;
                    for (int w : on_edge_lists[*found])
                    {
                        float t = dot(place[w] - pa, d) / dot(d, d);
                        if (w != c.at[0] && w != c.at[1] && w != c.at[2] && t > 0.f && t < 1.f)
                            cut.emplace_back(t, w);
                    }
                }
                if (cut.empty())
                {
                    next.push_back(c);
                    continue;
                }
                cut_here = true;
                --k;
                std::sort(cut.begin(), cut.end());
                cut.erase(
                    std::unique(cut.begin(), cut.end(),
                                [](std::pair<float, int> const &x, std::pair<float, int> const &y)
                                { return x.second == y.second; }),
                    cut.end());
                int const k1 = (k + 1) % 3;
                int prev_v = c.v[k], prev_at = c.at[k];
                for (size_t i = 0; i <= cut.size(); ++i)
                {
                    int v = c.v[k1], at = c.at[k1];
                    if (i < cut.size())
                    {
                        at = cut[i].second;
                        MeshVertex const blended =
                            Blend(vertex(c.v[k]), vertex(c.v[k1]), cut[i].first, place[at]);
                        v = -1;
                        for (int r = records.First(at); r >= 0 && v < 0; r = records.Next(r))
                            if (Alike(vertex(records.Vertex(r)), blended))
                                v = records.Vertex(r);
                        if (v < 0)
                        {
                            v = vert.Count() + (int)added.size();
                            added.push_back(blended);
                            leader.push_back(at);
                            records.Add(at, v);
                        }
                    }
                    Corners piece = c;
                    piece.v[k] = prev_v, piece.at[k] = prev_at;
                    piece.v[k1] = v, piece.at[k1] = at;
                    pending.push_back(piece);
                    prev_v = v, prev_at = at;
                }
                whole = pending.size() + next.size() - first > 4096;
            }
            // Every piece made counts, kept or not; a triangle put back
            // whole changes nothing, and a round that only did that is the
            // last.
            work += (int64_t)(next.size() - first + pending.size());
            if (whole)
            {
                next.resize(first);
                next.push_back(start);
            }
            split = split || (cut_here && !whole);
        }
        if (!split)
            break;
        tris.swap(next);
    }
    if (!aside.empty())
    {
        tris.insert(tris.end(), aside.begin(), aside.end());
        std::stable_sort(tris.begin(), tris.end(),
                         [](Corners const &x, Corners const &y) { return x.order < y.order; });
    }
    // What is still lower than the tolerance is a needle: its shortest edge
    // is merged to a point, which takes the needle and its neighbour across
    // that edge away and leaves every other edge met as before.
    std::vector<int> merged(vert.Count(), -1);
    auto final_place = [&](int p)
    {
        while (merged[p] >= 0)
            p = merged[p];
        return p;
    };
    // Whether a triangle is a needle, by the shortest of its edges: u, the
    // end that stays, and w, the one merged into it.
    auto needle = [&](Corners const &c, int &u, int &w)
    {
        float l[3];
        for (int e = 0; e < 3; ++e)
            l[e] = length(place[c.at[(e + 1) % 3]] - place[c.at[e]]);
        int k = 0;
        float shortest = 1e30f;
        for (int e = 0; e < 3; ++e)
            if (l[e] < shortest)
                shortest = l[e], k = e;
        u = c.at[k], w = c.at[(k + 1) % 3];
        float longest = std::max({ l[0], l[1], l[2] });
        // Edges barely longer than the tolerance go too: they make the
        // same slivers. The height is asked only of an edge short enough
        // for either reach.
        float const low_reach = std::max(10.f * tolerance, 0.01f * longest);
        if (!(shortest < std::max(low_reach, 2.f * tolerance)) ||
            (u < first_vertex && w < first_vertex))
            return false;
        bool const low = Height(place[c.at[0]], place[c.at[1]], place[c.at[2]]) < tolerance;
        float const reach = low ? low_reach : 2.f * tolerance;
        if (!(shortest < reach))
            return false;
        if (w < first_vertex || (u >= first_vertex && w < u))
            std::swap(u, w);
        return true;
    };
    // The edges that the triangles left out of the steps run between the
    // places of those that take part, where merging has brought them.
    auto frame_met = [&]
    {
        std::vector<std::pair<int, int>> edges;
        edges.reserve(frame.size());
        for (auto const &e : frame)
            edges.emplace_back(final_place(e.first), final_place(e.second));
        return edges;
    };
    auto merge_needles = [&]
    {
        // A triangle found no needle stays none until one of its places
        // merges: it is settled, and not asked again till then.
        std::vector<char> settled(tris.size(), 0);
        auto follow = [&](Corners &c, char &settle)
        {
            for (int k = 0; k < 3; ++k)
            {
                int const p = final_place(c.at[k]);
                if (p != c.at[k])
                    c.at[k] = p, settle = 0;
            }
            return c.at[0] != c.at[1] && c.at[1] != c.at[2] && c.at[2] != c.at[0];
        };
        for (int pass = 0; pass < 4; ++pass)
        {
            bool any = false;
            for (size_t i = 0; i < tris.size(); ++i)
            {
                int u, w;
                if (!follow(tris[i], settled[i]) || settled[i])
                    continue;
                if (!needle(tris[i], u, w))
                {
                    settled[i] = 1;
                    continue;
                }
                merged[w] = u;
                any = true;
            }
            size_t kept = 0;
            for (size_t i = 0; i < tris.size(); ++i)
            {
                Corners c = tris[i];
                char settle = settled[i];
                if (follow(c, settle))
                    tris[kept] = c, settled[kept] = settle, ++kept;
            }
            tris.resize(kept);
            settled.resize(kept);
            if (!any)
                break;
        }
    };
    auto drop_merged_fins = [&]
    {
        // Merging can also bring two places onto one position: a triangle and its
        // reverse over them then make a fin of no volume.
        if (drop_fins)
        {
            // The first place with each position, by a hash of its bits;
            // places whose hashes meet are linked.
            FlatMap<uint64_t, int, KeyHash> by_position;
            by_position.Reserve(tris.size());
            std::vector<std::pair<int, int>> positions; // place, next with the same hash
            auto bits = [](float f)
            {
                uint32_t b;
                std::memcpy(&b, &f, sizeof b);
                return (uint64_t)b;
            };
            // What each place became, once asked: the answer stays.
            std::vector<int> same_as(place.size(), -1);
            std::vector<Corners> marked = tris;
            for (size_t i = 0; i < marked.size(); ++i)
            {
                Corners &c = marked[i];
                c.v[0] = (int)i; // to find the original again
                for (int k = 0; k < 3; ++k)
                {
                    int &known = same_as[c.at[k]];
                    if (known >= 0)
                    {
                        c.at[k] = known;
                        continue;
                    }
                    vec3 const p = place[c.at[k]]; // a leader's own position
                    uint64_t const key = bits(p.x) * 0x9E3779B97F4A7C15ull ^
                                         bits(p.y) * 0xC2B2AE3D27D4EB4Full ^
                                         bits(p.z) * 0x165667B19E3779F9ull;
                    auto got = by_position.Insert(key, -1);
                    int same = -1;
                    for (int r = *got.first; r >= 0 && same < 0; r = positions[r].second)
                        if (place[positions[r].first] == p)
                            same = positions[r].first;
                    if (same < 0)
                    {
                        same = c.at[k];
                        positions.emplace_back(same, *got.first);
                        *got.first = (int)positions.size() - 1;
                    }
                    c.at[k] = known = same;
                }
            }
            work += (int64_t)marked.size() * 3;
            if (DropOpposedTwins(marked))
            {
                std::vector<Corners> kept;
                kept.reserve(marked.size());
                for (Corners const &c : marked)
                    kept.push_back(tris[c.v[0]]);
                tris.swap(kept);
            }
        }
    };
    // A stray piece over a face already covered is a loop of its own: the
    // cover meets it back to back and both go.
    bool const fill = close_loops && open_left && work <= budget;
    auto close_up = [&](bool needles_first)
    {
        if (needles_first)
        {
            FlipCaps(tris, place, tolerance);
            merge_needles();
        }
        if (fill)
        {
            FillLoops(tris, frame_met(), place, needles_first, work);
            DropOpposedTwins(tris);
        }
        FlipCaps(tris, place, tolerance);
        merge_needles();
        // Merging can leave a cap where a needle was.
        FlipCaps(tris, place, tolerance);
        drop_merged_fins();
    };
    // Covering the loops first keeps the most of the surface. A loop that
    // passes within a needle's width of itself is two loops, though, and
    // its cover can meet an edge twice (the needle's edge and its own):
    // then the needles go first, so that the loop splits where it touches
    // itself, and an ear that reverses a stray piece is taken before any.
    // The better of the two is kept. An exclusive or meets along its cut
    // twice by design, and is covered once.
    std::vector<Corners> first_try;
    if (fill && drop_fins)
        first_try = tris;
    close_up(false);
    if (!first_try.empty())
    {
        work += (int64_t)tris.size() * 3;
        Unmatched const first_faults = UnmatchedRuns(tris, frame_met());
        if (first_faults.doubled > 0)
        {
            std::vector<Corners> first = tris;
            std::vector<int> first_merged = merged;
            tris.swap(first_try);
            std::fill(merged.begin(), merged.end(), -1);
            close_up(true);
            work += (int64_t)tris.size() * 3;
            Unmatched const faults = UnmatchedRuns(tris, frame_met());
            if (faults.doubled >= first_faults.doubled || faults.open > first_faults.open)
            {
                tris.swap(first);
                merged.swap(first_merged);
            }
        }
    }
    // The triangles left out come back in their places, at their corners'
    // final places.
    if (!cold.empty())
    {
        for (Corners c : cold)
        {
            for (int k = 0; k < 3; ++k)
                c.at[k] = final_place(c.at[k]);
            if (c.at[0] != c.at[1] && c.at[1] != c.at[2] && c.at[2] != c.at[0])
                tris.push_back(c);
        }
        work += (int64_t)cold.size();
        std::stable_sort(tris.begin(), tris.end(),
                         [](Corners const &x, Corners const &y) { return x.order < y.order; });
    }
    // A place merged into none keeps its leader's position.
    for (int v = first_vertex; v < vert.Count(); ++v)
        if (merged[leader[v]] >= 0)
            place[v] = vert[final_place(leader[v])].position;
    for (size_t i = 0; i < added.size(); ++i)
        added[i].position = vert[final_place(leader[vert.Count() + i])].position;

    int64_t const index_growth = (int64_t)tris.size() * 3 - (indices.Count() - first_index);
    if (!mesh.MakeRoom((int64_t)added.size(), index_growth, "constructive solid geometry"))
        return false;
    for (int v = first_vertex; v < vert.Count(); ++v)
        if (leader[v] != v || merged[v] >= 0) // else at its own place already
            vert[v].position = place[v];
    for (MeshVertex const &v : added)
        vert.Push(v);
    indices.Remove(first_index, indices.Count() - first_index);
    for (Corners const &c : tris)
        for (int k = 0; k < 3; ++k)
            indices.Push((uint16_t)c.v[k]);
    return true;
}

} // namespace ruk
