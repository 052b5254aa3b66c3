// Constructive solid geometry between the two innermost sub-meshes: A, the
// triangles the enclosing bracket built before the inner one, and B, those
// of the inner bracket.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <vector>

#include "easymesh/csg/bsp_tree.h"
#include "easymesh/csg/cut_list.h"
#include "easymesh/csg/intersect.h"
#include "easymesh/csg/local_cuts.h"
#include "easymesh/csg/stitch.h"
#include "easymesh/easymesh.h"
#include "easymesh/mesh_stats.h"
#include "easymesh/weld.h"

namespace ruk
{

namespace
{

enum class Action
{
    Keep,
    Delete,
    Turn,
    TurnCopies,
};

// cls: 0 inside the other operand, 1 outside, 2 in its surface facing the
// same way, 3 facing the other way. Of two coinciding faces facing the same
// way one copy stays where the result has a face there (A's); faces that
// meet face to face are inside a union, outside an intersection.
Action Decide(CsgOperation op, bool operand_b, int cls)
{
    bool inside = cls == 0, outside = cls == 1, same = cls == 2;
    switch (op)
    {
    case CsgOperation::Union:
        return outside || (same && !operand_b) ? Action::Keep : Action::Delete;
    case CsgOperation::Substract:
        if (!operand_b)
            return outside || cls == 3 ? Action::Keep : Action::Delete;
        return inside ? Action::Turn : Action::Delete;
    case CsgOperation::SubstractLoss:
        return !operand_b && (outside || cls == 3) ? Action::Keep : Action::Delete;
    case CsgOperation::And:
        return inside || (same && !operand_b) ? Action::Keep : Action::Delete;
    case CsgOperation::Xor:
        return inside ? Action::TurnCopies : same ? Action::Delete : Action::Keep;
    }
    return Action::Keep;
}

// Applies the operation to the cut triangles: appends the pieces of those
// that were cut, deletes or turns pieces by their class, and drops the
// deleted triangles. Vertices are never removed. With `near`, it tells
// for each triangle of the result from `first` on whether it came near
// the other operand (a piece, or a triangle cut along a tree): only there
// can the two sides of the cut have to be made to meet.
void ApplyCuts(EasyMesh &mesh, CsgOperation op, int b_start, std::vector<Cut> const &cuts,
               int first = 0, std::vector<char> *near = nullptr)
{
    std::vector<int> deleted;
    auto mark = [&](int at, bool is_near)
    {
        if (!near)
            return;
        size_t const t = (size_t)(at - first) / 3;
        if (near->size() <= t)
            near->resize(t + 1, 0);
        (*near)[t] = is_near;
    };
    for (Cut const &cut : cuts)
    {
        if (cut.result < 0)
            continue;
        bool operand_b = cut.position >= b_start;
        int const n = mesh.IndexCount();
        if (cut.result == 1)
        {
            deleted.push_back(cut.position);
            int const base = mesh.VertexCount();
            auto mesh_vertex = [&](int k)
            { return k < 3 ? (int)mesh.Indices()[cut.position + k] : base + k - 3; };
            for (int k = 3; k < cut.vertices.Count(); ++k)
            {
                CutVertex const &c = cut.vertices[k];
                mesh.PushVertex(c.position);
                MeshVertex const &a = mesh.Vertices()[mesh_vertex(c.source_a)];
                MeshVertex const &b = mesh.Vertices()[mesh_vertex(c.source_b)];
                MeshVertex &v = mesh.Vertices().Last();
                v.normal = normalize(a.normal + (b.normal - a.normal) * c.weight);
                v.color = a.color + (b.color - a.color) * c.weight;
            }
            for (CutTriangle const &t : cut.pieces)
                mesh.PushTriangle(mesh_vertex(t.v[0]), mesh_vertex(t.v[1]), mesh_vertex(t.v[2]), 0);
        }

        for (int j = 0; j < cut.pieces.Count(); ++j)
        {
            int const at = cut.result == 0 ? cut.position : n + 3 * j;
            mark(at, cut.result == 1 || cut.near);
            switch (Decide(op, operand_b, cut.pieces[j].cls))
            {
            case Action::Keep:
                break;
            case Action::Delete:
                deleted.push_back(at);
                break;
            case Action::TurnCopies:
                for (int k = 0; k < 3; ++k)
                {
                    int v = mesh.Indices()[at + k];
                    mesh.Indices()[at + k] = (uint16_t)mesh.VertexCount();
                    mesh.PushVertexCopy(v);
                }
                // The copies are turned like any other triangle.
                [[fallthrough]];
            case Action::Turn:
                std::swap(mesh.Indices()[at + 1], mesh.Indices()[at + 2]);
                mesh.ComputeFlatNormals(at, 3);
                break;
            }
        }
    }

    // Every triangle has its flag, the pieces' and those no cut reached.
    if (near)
        near->resize((mesh.IndexCount() - first) / 3, 0);
    // Drop the deleted triangles in one sweep; vertices stay.
    std::sort(deleted.begin(), deleted.end());
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
    if (!deleted.empty())
    {
        int write = deleted.front(), next = 0;
        for (int o = deleted.front(); o < mesh.IndexCount(); o += 3)
        {
            if (next < (int)deleted.size() && deleted[next] == o)
            {
                ++next;
                continue;
            }
            for (int k = 0; k < 3; ++k)
                mesh.Indices()[write + k] = mesh.Indices()[o + k];
            if (near)
                (*near)[(write - first) / 3] = (*near)[(o - first) / 3];
            write += 3;
        }
        mesh.Indices().Remove(write, mesh.IndexCount() - write);
    }
    if (near)
        near->resize((mesh.IndexCount() - first) / 3, 0);
}

BoundingBox TriangleBounds(EasyMesh const &mesh, int first, int end)
{
    BoundingBox b;
    for (int i = first; i < end; ++i)
        b.Add(mesh.Vertices()[mesh.Indices()[i]].position);
    return b;
}

// Whether the boxes lie apart by more than the margin (of either) within
// which cuts are looked for.
bool Apart(BoundingBox const &a, BoundingBox const &b)
{
    return !a.Grown(std::max(CutMargin(a), CutMargin(b))).Meets(b);
}

int FarSide(EasyMesh const &mesh, CsgOperands const &in, bool b)
{
    return FarSide(mesh, in.First(b), in.End(b));
}

// Operands whose bounds lie apart cannot cut each other: each triangle is
// one piece, of the far side of the other operand.
std::vector<Cut> ClassifyApart(EasyMesh const &mesh, CsgOperation op, CsgOperands const &in,
                               int64_t &need_vertices)
{
    int const cls[2] = { FarSide(mesh, in, true), FarSide(mesh, in, false) };
    std::vector<Cut> cuts;
    cuts.reserve((in.end - in.a_start) / 3);
    for (int o = in.a_start; o + 2 < in.end; o += 3)
    {
        bool operand_b = o >= in.b_start;
        cuts.emplace_back();
        WholePiece(cuts.back(), o, cls[operand_b]);
        need_vertices += op == CsgOperation::Xor && cls[operand_b] == 0 ? 3 : 0;
    }
    return cuts;
}

// The tree of operand `of` (A: false, B: true), for cutting the other
// operand: all of its triangles, in index order.
void BuildTree(BspTree &tree, EasyMesh const &mesh, CsgOperands const &in, bool of)
{
    auto corner = [&](int o, int k) { return mesh.Vertices()[mesh.Indices()[o + k]].position; };
    for (int o = in.First(of); o + 2 < in.End(of); o += 3)
        tree.AddTriangle(o, corner(o, 0), corner(o, 1), corner(o, 2));
}

// Cuts every triangle of each operand along a tree of the whole other
// operand, counting what applying the cuts will add: for operands that
// are not closed, whose faces alone cannot tell a side far from them. The
// trees share `budget`, each spending what the other has left of it; the
// cutting stops once the vertices it needs pass `room`, as the vertex
// limit refuses the operation anyway. False when the budget ran out.
bool CutAlongWholeTrees(EasyMesh const &mesh, CsgOperation op, CsgOperands const &in,
                        int64_t budget, int64_t room, std::vector<Cut> &cuts, CutNeeds &needs,
                        int64_t &work)
{
    auto corner = [&](int o, int k) { return mesh.Vertices()[mesh.Indices()[o + k]].position; };
    BspTree tree[2];
    for (int t = 0; t < 2; ++t)
    {
        tree[t].LimitWork(budget - work - tree[0].Work());
        BuildTree(tree[t], mesh, in, t == 1);
    }
    cuts.reserve((in.end - in.a_start) / 3);
    tree[1].LimitWork(budget - work - tree[0].Work());
    for (int o = in.a_start; o + 2 < in.end; o += 3)
    {
        if (tree[0].Exhausted() || tree[1].Exhausted() || needs.vertices > room)
            break;
        bool operand_b = o >= in.b_start;
        if (o == in.b_start)
            tree[0].LimitWork(budget - work - tree[1].Work());
        cuts.emplace_back();
        Cut &cut = cuts.back();
        cut.position = o;
        cut.result = tree[operand_b ? 0 : 1].CutAgainst(corner(o, 0), corner(o, 1), corner(o, 2),
                                                        cut.vertices, cut.pieces);
        needs.Count(op, cut);
    }
    work += tree[0].Work() + tree[1].Work();
    return !tree[0].Exhausted() && !tree[1].Exhausted() && work <= budget;
}

} // namespace

void EasyMesh::Csg(CsgOperation op)
{
    if (HasFailed())
        return;

    int const cursors = m_cursors.Count();
    CsgOperands const in = { cursors > 1 ? m_cursors[cursors - 2].index_start : 0,
                             Cursor().index_start, IndexCount(),
                             cursors > 1 ? m_cursors[cursors - 2].vertex_start : 0 };
    // Commands after the boolean in its bracket see only what they make.
    auto finish = [&]() { Cursor() = MeshCursor{ VertexCount(), IndexCount() }; };

    // With no triangle on one side nothing can be cut or classified: every
    // triangle would stay as it is. Building the other side's tree anyway
    // cost seconds for self-crossing operands, and could fail the mesh.
    if (in.b_start - in.a_start < 3 || in.end - in.b_start < 3)
        return finish();

    int64_t need_vertices = 0, need_indices = 0;
    if (Apart(TriangleBounds(*this, in.a_start, in.b_start),
              TriangleBounds(*this, in.b_start, in.end)))
    {
        std::vector<Cut> const cuts = ClassifyApart(*this, op, in, need_vertices);
        if (!MakeRoom(need_vertices, 0, "constructive solid geometry"))
            return;
        ApplyCuts(*this, op, in.b_start, cuts);
        return finish();
    }

    // A result is bound to be closed only when both operands are; pieces
    // of operands that are not (or that cross themselves) are left as cut.
    Array<int> weld;
    FindWeldLeaders(m_vert, in.a_vertices, CSG_EPSILON, weld);
    bool const closed = IsClosedSurface(*this, in.a_start, in.b_start, in.a_vertices, weld) &&
                        IsClosedSurface(*this, in.b_start, in.end, in.a_vertices, weld);
    int64_t scans = 3 * (in.end - in.a_start) / 3 + (VertexCount() - in.a_vertices);

    // One budget for the whole operation (what the script has left of its
    // own, within Compile): each stage works with what the stages before
    // left of it.
    int64_t limit = BspTree::WorkLimit;
    if (m_csg_allowed >= 0)
        limit = std::min(limit, m_csg_allowed - m_csg_spent);
    // Cut everything first: positions do not change below, and knowing the
    // whole need lets the vertex limit refuse the operation before any of it
    // is applied.
    std::vector<Cut> cuts;
    CutNeeds needs;
    int64_t const room = (int64_t)MaxVertices - VertexCount();
    int64_t spent = COST_SCAN * scans;
    bool const within =
        closed ? CutClosedOperands(*this, op, in, weld, limit, room, cuts, needs, spent)
               : CutAlongWholeTrees(*this, op, in, limit, room, cuts, needs, spent);
    need_vertices += needs.vertices;
    need_indices += needs.indices;
    // Within a script the count is of all its booleans so far.
    m_csg_spent += spent;
    // Pieces that cannot fit are refused as such, however far the cutting
    // got.
    if (need_vertices > room)
    {
        MakeRoom(need_vertices, need_indices, "constructive solid geometry");
        return;
    }
    auto give_up = [&](int64_t steps)
    {
        Log::Error("EasyMesh: constructive solid geometry gave up after %" PRId64 " steps: the "
                   "operands cut each other into too many pieces\n",
                   steps);
        m_failure = MeshFailure::BooleanGaveUp;
    };
    if (!within || spent > limit)
        return give_up(m_csg_allowed >= 0 ? m_csg_spent : spent);
    if (!MakeRoom(need_vertices, need_indices, "constructive solid geometry"))
        return;

    // What the operands were, should the stitch run out of budget below.
    std::vector<MeshVertex> const vertices_before(m_vert.begin() + in.a_vertices, m_vert.end());
    std::vector<uint16_t> const indices_before(m_indices.begin() + in.a_start, m_indices.end());
    std::vector<char> near;
    ApplyCuts(*this, op, in.b_start, cuts, in.a_start, &near);

    // Each operand is cut on its own: the stitch makes the two sides meet,
    // around the triangles that came near the other operand. Only
    // subtracting with loss leaves the result open on purpose. Its steps,
    // hash look-ups mostly, count five of the budget's each (as measured on
    // the costliest stitches). A stitch cut short would leave the result
    // open: that is giving up too.
    if (closed)
    {
        int64_t const cost = 5, budget = (limit - spent) / cost;
        int64_t work = 0;
        bool const fits = StitchSurface(*this, in.a_start, in.a_vertices, CSG_EPSILON,
                                        op != CsgOperation::SubstractLoss, budget, work,
                                        op != CsgOperation::Xor, &near);
        m_csg_spent += work * cost;
        if (fits && work > budget)
        {
            m_vert.Remove(in.a_vertices, m_vert.Count() - in.a_vertices);
            for (MeshVertex const &v : vertices_before)
                m_vert.Push(v);
            m_indices.Remove(in.a_start, m_indices.Count() - in.a_start);
            for (uint16_t i : indices_before)
                m_indices.Push(i);
            give_up(m_csg_allowed >= 0 ? m_csg_spent : spent + work * cost);
            return;
        }
    }
    finish();
}

} // namespace ruk
