#include "easymesh/csg/local_cuts.h"

#include <algorithm>
#include <cmath>

#include "easymesh/csg/intersect.h"
#include "easymesh/mesh_stats.h"

namespace ruk
{

namespace
{

// The number of triangles' sizes a cell of cut triangles spans: larger
// cells make fewer trees, each of more faces.
constexpr float CELL_TRIANGLES = 2.f;
// How many times the other operand's size a triangle must be to be
// grouped by the way it faces (see LocalCutting::Cells).
constexpr float LARGE_TRIANGLES = 8.f;

vec3 Corner(EasyMesh const &mesh, int o, int k)
{
    return mesh.Vertices()[mesh.Indices()[o + k]].position;
}

BoundingBox TriangleBox(EasyMesh const &mesh, int o)
{
    BoundingBox b;
    for (int k = 0; k < 3; ++k)
        b.Add(Corner(mesh, o, k));
    return b;
}

// One operand: its triangles' boxes, its bounds, the class of what lies
// far from it, and a grid over the boxes that can meet the other operand.
struct Operand
{
    int first, end;
    std::vector<BoundingBox> boxes;
    BoundingBox bounds;
    int far_side;
    BoxGrid grid;

    Operand(EasyMesh const &mesh, int first_index, int end_index)
        : first(first_index), end(end_index), boxes(Boxes(mesh, first_index, end_index)),
          bounds(Bounds(boxes)), far_side(FarSide(mesh, first_index, end_index))
    {
    }
    // Only faces within the other operand's bounds (grown by `reach`) can
    // meet its triangles or the boxes around them.
    void PlaceNear(Operand const &other, float reach)
    {
        grid = BoxGrid(boxes, bounds.Common(other.bounds.Grown(reach)));
    }
    int Count() const { return (end - first) / 3; }

    // The triangles whose boxes meet `box`, in index order; `work` grows
    // by the boxes looked at.
    void Meeting(BoundingBox const &box, std::vector<int> &found, int64_t &work) const
    {
        found.clear();
        grid.ForNear(box,
                     [&](int j)
                     {
                         ++work;
                         if (boxes[j].Meets(box))
                             found.push_back(j);
                     });
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }

private:
    static std::vector<BoundingBox> Boxes(EasyMesh const &mesh, int first, int end)
    {
        std::vector<BoundingBox> boxes;
        boxes.reserve((end - first) / 3);
        for (int o = first; o + 2 < end; o += 3)
            boxes.push_back(TriangleBox(mesh, o));
        return boxes;
    }
    static BoundingBox Bounds(std::vector<BoundingBox> const &boxes)
    {
        BoundingBox b;
        for (BoundingBox const &t : boxes)
            b.Add(t);
        return b;
    }
};

// Groups of triangles connected through shared corners (after welding):
// one union-find over the vertices.
class CornerGroups
{
public:
    CornerGroups(int vertices, int first_vertex, Array<int> const &weld)
        : m_first(first_vertex), m_weld(weld), m_parent(vertices)
    {
        for (int v = 0; v < vertices; ++v)
            m_parent[v] = v;
    }
    // The triangle's corners join one group, led by the least vertex.
    void Join(EasyMesh const &mesh, int o)
    {
        int root = Of(mesh.Indices()[o]);
        for (int k = 1; k < 3; ++k)
        {
            int const other = Of(mesh.Indices()[o + k]);
            if (other == root)
                continue;
            m_parent[std::max(other, root)] = std::min(other, root);
            root = std::min(other, root);
        }
    }
    // The group of a vertex.
    int Of(int v)
    {
        int const w = v < m_first ? -1 : m_weld[v - m_first];
        v = w < 0 ? v : m_first + w;
        while (m_parent[v] != v)
            v = m_parent[v] = m_parent[m_parent[v]];
        return v;
    }

private:
    int m_first;
    Array<int> const &m_weld;
    std::vector<int> m_parent;
};

// The triangles that come within `margin` of a triangle of the other
// operand, or may: pairs whose boxes meet (both grown by the margin,
// found through B's grid) and that no axis shows apart. False once the
// work passes `budget` (boxes far out can share one cell of the grid).
bool MarkTouching(EasyMesh const &mesh, Operand const &a, Operand const &b, float margin,
                  int64_t budget, std::vector<char> &near, int64_t &work)
{
    near.assign(a.boxes.size() + b.boxes.size(), 0);
    work += COST_SCAN * (b.grid.Size() + a.grid.Size());
    BoundingBox const region = a.bounds.Grown(margin).Common(b.bounds.Grown(margin));
    if (region.Empty())
        return work <= budget;
    int64_t tests = 0, pairs = 0;
    vec3 p[3], q[3];
    for (size_t i = 0; i < a.boxes.size(); ++i)
    {
        if (work + tests + 8 * pairs > budget)
            return false;
        if (!a.boxes[i].Meets(region))
            continue;
        BoundingBox const query = a.boxes[i].Grown(2.f * margin);
        for (int k = 0; k < 3; ++k)
            p[k] = Corner(mesh, a.first + 3 * (int)i, k);
        b.grid.ForNear(query,
                       [&](int j)
                       {
                           ++tests;
                           if (!query.Meets(b.boxes[j]) || (near[i] && near[a.boxes.size() + j]))
                               return;
                           ++pairs;
                           for (int k = 0; k < 3; ++k)
                               q[k] = Corner(mesh, b.first + 3 * j, k);
                           if (!TrianglesApart(p, q, 2.f * margin))
                               near[i] = near[a.boxes.size() + j] = 1;
                       });
    }
    work += tests + 8 * pairs;
    return work <= budget;
}

// The class of a point well clear of operand y, by how often y winds
// around it.
int SideOfClearPoint(EasyMesh const &mesh, Operand const &y, vec3 p, int64_t &work)
{
    if (!y.bounds.Grown(CutMargin(y.bounds)).Meets(BoundingBox{ p, p }))
        return y.far_side;
    work += COST_SCAN * y.Count();
    double const w = WindingNumber(mesh, y.first, y.end, p);
    return std::fabs(w) > 0.5 ? 1 - y.far_side : y.far_side;
}

// Everything one CutClosedOperands call works with.
struct LocalCutting
{
    LocalCutting(EasyMesh const &mesh_, CsgOperation op_, CsgOperands const &in_,
                 Array<int> const &weld_, int64_t budget_, int64_t room_, std::vector<Cut> &cuts_,
                 CutNeeds &needs_, int64_t &work_)
        : mesh(mesh_), op(op_), in(in_), weld(weld_), budget(budget_), room(room_), cuts(cuts_),
          needs(needs_), work(work_), operand{ Operand(mesh_, in_.a_start, in_.b_start),
                                               Operand(mesh_, in_.b_start, in_.end) },
          // Wider than what the trees' intersection tests reach.
          margin(1.01f * std::max(CutMargin(operand[0].bounds), CutMargin(operand[1].bounds)))
    {
        // Cells' boxes reach twice the margin beyond the triangles they
        // hold.
        operand[0].PlaceNear(operand[1], 4.f * margin);
        operand[1].PlaceNear(operand[0], 4.f * margin);
    }

    EasyMesh const &mesh;
    CsgOperation op;
    CsgOperands const &in;
    Array<int> const &weld;
    int64_t budget, room;
    std::vector<Cut> &cuts;
    CutNeeds &needs;
    int64_t &work;
    Operand operand[2];
    float margin;
    std::vector<char> near;
    // The median size of each operand's near triangles (MarkTouching);
    // 0 when none is.
    float near_size[2] = { 0.f, 0.f };

    Cut &CutAt(int o) { return cuts[(o - in.a_start) / 3]; }
    bool Near(int o) const { return near[(o - in.a_start) / 3] != 0; }

    // The cell of each triangle of x that comes near the other operand,
    // as (cell, position) in order.
    std::vector<std::pair<uint64_t, int>> Cells(bool x) const;
    // Cuts the triangles of x at positions `run` along a tree of the other
    // operand's faces around them. False once the budget is spent.
    bool CutCell(bool x, std::pair<uint64_t, int> const *run, int count);
    // Gives each triangle that no cut reaches the class of its group.
    void ClassifyGroups();
};

// The median size of the operand's triangles that come near the other;
// 0 when none does.
float MedianNearExtent(Operand const &x, std::vector<char> const &near, int first_near)
{
    std::vector<float> extent;
    for (int i = 0; i < x.Count(); ++i)
        if (near[first_near + i])
        {
            BoundingBox const &b = x.boxes[i];
            extent.push_back(std::max({ b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z }));
        }
    if (extent.empty())
        return 0.f;
    std::nth_element(extent.begin(), extent.begin() + extent.size() / 2, extent.end());
    return extent[extent.size() / 2];
}

std::vector<std::pair<uint64_t, int>> LocalCutting::Cells(bool x) const
{
    Operand const &own = operand[x];
    std::vector<std::pair<uint64_t, int>> cells;
    float const own_size = near_size[x];
    if (own_size == 0.f)
        return cells;
    // Cells a few triangles wide, by the median size of those cut. A tree's
    // cost grows with the faces in the box around its cell: triangles much
    // larger than the other operand's that face apart (the faces of a box
    // through a sphere) would put all of the other operand inside it
    // instead of the faces along each, so within a cell they go in one
    // group for each way they face (the axis their normal leans on most,
    // and its sign).
    float const other_size = near_size[!x];
    float const large = LARGE_TRIANGLES * other_size;
    vec3 const lo = own.bounds.lo;
    vec3 const size = own.bounds.hi - lo;
    double cell = std::max((double)CELL_TRIANGLES * own_size,
                           (double)std::max({ size.x, size.y, size.z }) / (1 << 20));
    cell = std::max(cell, 1e-6);
    for (int i = 0; i < own.Count(); ++i)
    {
        int const o = own.first + 3 * i;
        if (!Near(o))
            continue;
        BoundingBox const &b = own.boxes[i];
        uint64_t key = 0;
        for (int k = 0; k < 3; ++k)
        {
            // Clamped as the grid's are, not-a-number (boxes out at
            // infinity) to the first.
            double const c = std::floor(((b.lo[k] + b.hi[k]) * 0.5 - lo[k]) / cell);
            double const top = (double)((1 << 20) - 1);
            key = key << 20 | (!(c > 0.0) ? 0 : c >= top ? (uint64_t)top : (uint64_t)c);
        }
        int facing = 0;
        if (other_size > 0.f &&
            std::max({ b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z }) > large)
        {
            vec3 const n = cross(Corner(mesh, o, 1) - Corner(mesh, o, 0),
                                 Corner(mesh, o, 2) - Corner(mesh, o, 0));
            int axis = 0;
            for (int k = 1; k < 3; ++k)
                if (std::fabs(n[k]) > std::fabs(n[axis]))
                    axis = k;
            facing = 1 + 2 * axis + (n[axis] < 0.f);
        }
        key = key << 3 | (uint64_t)facing;
        cells.emplace_back(key, o);
    }
    std::sort(cells.begin(), cells.end());
    work += COST_SCAN * (int64_t)cells.size();
    return cells;
}

bool LocalCutting::CutCell(bool x, std::pair<uint64_t, int> const *run, int count)
{
    Operand const &own = operand[x], &other = operand[!x];
    BoundingBox box;
    for (int r = 0; r < count; ++r)
        box.Add(own.boxes[(run[r].second - own.first) / 3]);
    box = box.Grown(2.f * margin);

    BspTree tree;
    tree.SetFarSide(other.far_side);
    tree.LimitWork(budget - work);
    tree.ConfineTo(box.lo, box.hi, other.bounds.lo, other.bounds.hi);
    // The other operand's faces that reach the box, in index order.
    std::vector<int> faces;
    other.Meeting(box, faces, work);
    work += COST_SCAN * (int64_t)faces.size();
    if (work > budget)
        return false;
    for (int j : faces)
    {
        int const o = other.first + 3 * j;
        tree.AddTriangle(o, Corner(mesh, o, 0), Corner(mesh, o, 1), Corner(mesh, o, 2));
    }
    if (!tree.HasFaces())
        tree.SetEmptyBoxSide(SideOfClearPoint(mesh, other, (box.lo + box.hi) * 0.5f, work));

    for (int r = 0; r < count && !tree.Exhausted() && needs.vertices <= room; ++r)
    {
        int const o = run[r].second;
        Cut &cut = CutAt(o);
        cut.position = o;
        cut.result = tree.CutAgainst(Corner(mesh, o, 0), Corner(mesh, o, 1), Corner(mesh, o, 2),
                                     cut.vertices, cut.pieces);
        needs.Count(op, cut);
    }
    work += tree.Work();
    return !tree.Exhausted() && work <= budget;
}

void LocalCutting::ClassifyGroups()
{
    CornerGroups groups(mesh.VertexCount(), in.a_vertices, weld);
    for (int o = in.a_start; o + 2 < in.end; o += 3)
        if (!Near(o))
            groups.Join(mesh, o);

    // Each piece at a corner that a clear triangle shares votes for the
    // class of that corner's group.
    std::vector<int> votes[2] = { std::vector<int>(mesh.VertexCount(), 0),
                                  std::vector<int>(mesh.VertexCount(), 0) };
    for (int o = in.a_start; o + 2 < in.end; o += 3)
    {
        Cut const &cut = CutAt(o);
        if (!Near(o) || cut.result < 0)
            continue;
        for (CutTriangle const &t : cut.pieces)
            for (int k = 0; k < 3; ++k)
                if (t.v[k] < 3 && t.cls <= 1)
                    ++votes[t.cls][groups.Of(mesh.Indices()[o + t.v[k]])];
    }
    std::vector<int8_t> known(mesh.VertexCount(), -1);
    for (int o = in.a_start; o + 2 < in.end; o += 3)
    {
        if (Near(o))
            continue;
        int const g = groups.Of(mesh.Indices()[o]);
        if (known[g] < 0)
        {
            bool const x = o >= in.b_start;
            vec3 const centre =
                (Corner(mesh, o, 0) + Corner(mesh, o, 1) + Corner(mesh, o, 2)) / 3.f;
            known[g] = votes[0][g] + votes[1][g] == 0
                           ? (int8_t)SideOfClearPoint(mesh, operand[!x], centre, work)
                           : (int8_t)(votes[0][g] > votes[1][g] ? 0 : 1);
        }
        Cut &cut = CutAt(o);
        WholePiece(cut, o, known[g]);
        needs.Count(op, cut);
    }
    work += COST_SCAN * (int64_t)(in.end - in.a_start) / 3;
}

} // namespace

int FarSide(EasyMesh const &mesh, int first, int end)
{
    return EnclosedVolume(mesh, first, end) < 0.0 ? 0 : 1;
}

float CutMargin(BoundingBox const &bounds)
{
    float m = 1e-3f;
    for (int k = 0; k < 3; ++k)
        m += 1e-3f * (bounds.hi[k] - bounds.lo[k]);
    return m;
}

bool CutClosedOperands(EasyMesh const &mesh, CsgOperation op, CsgOperands const &in,
                       Array<int> const &weld, int64_t budget, int64_t room, std::vector<Cut> &cuts,
                       CutNeeds &needs, int64_t &work)
{
    cuts.clear();
    cuts.resize((in.end - in.a_start) / 3);
    LocalCutting c(mesh, op, in, weld, budget, room, cuts, needs, work);
    work += 2 * COST_SCAN * (int64_t)cuts.size();
    if (!MarkTouching(mesh, c.operand[0], c.operand[1], c.margin, budget, c.near, work))
        return false;
    for (int x = 0; x < 2; ++x)
        c.near_size[x] =
            MedianNearExtent(c.operand[x], c.near, (c.operand[x].first - in.a_start) / 3);
    for (bool x : { false, true })
    {
        std::vector<std::pair<uint64_t, int>> const cells = c.Cells(x);
        for (size_t r = 0; r < cells.size();)
        {
            size_t end = r + 1;
            while (end < cells.size() && cells[end].first == cells[r].first)
                ++end;
            if (!c.CutCell(x, &cells[r], (int)(end - r)))
                return false;
            if (needs.vertices > room)
                return true;
            r = end;
        }
    }
    c.ClassifyGroups();
    return work <= budget;
}

} // namespace ruk
