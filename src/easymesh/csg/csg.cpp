// Constructive solid geometry between the two innermost sub-meshes: A, the
// triangles the enclosing bracket built before the inner one, and B, those
// of the inner bracket.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <vector>

#include "easymesh/csg/bsp_tree.h"
#include "easymesh/csg/intersect.h"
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

struct Cut
{
    int position; // of the triangle's first index
    int result;   // CutAgainst's
    Array<CutVertex> vertices;
    Array<CutTriangle> pieces;
};

// Applies the operation to the cut triangles: appends the pieces of those
// that were cut, deletes or turns pieces by their class, and drops the
// deleted triangles. Vertices are never removed.
void ApplyCuts(EasyMesh &mesh, CsgOperation op, int b_start, std::vector<Cut> const &cuts)
{
    std::vector<int> deleted;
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
            write += 3;
        }
        mesh.Indices().Remove(write, mesh.IndexCount() - write);
    }
}

struct Bounds
{
    vec3 lo, hi;
    // Whether the boxes lie apart by more than the margin within which a
    // cut is looked for (a thousandth of the size of either).
    bool Apart(Bounds const &other) const
    {
        auto margin = [](Bounds const &b)
        {
            float m = 1e-3f;
            for (int k = 0; k < 3; ++k)
                m += 1e-3f * (b.hi[k] - b.lo[k]);
            return m;
        };
        float const m = std::max(margin(*this), margin(other));
        for (int k = 0; k < 3; ++k)
            if (hi[k] + m < other.lo[k] || other.hi[k] + m < lo[k])
                return true;
        return false;
    }
};

Bounds TriangleBounds(EasyMesh const &mesh, int first, int end)
{
    Bounds b{ vec3(INFINITY), vec3(-INFINITY) };
    for (int i = first; i < end; ++i)
    {
        vec3 p = mesh.Vertices()[mesh.Indices()[i]].position;
        for (int k = 0; k < 3; ++k)
        {
            b.lo[k] = std::min(b.lo[k], p[k]);
            b.hi[k] = std::max(b.hi[k], p[k]);
        }
    }
    return b;
}

} // namespace

void EasyMesh::Csg(CsgOperation op)
{
    if (HasFailed())
        return;

    int const cursors = m_cursors.Count();
    int const b_start = Cursor().index_start;
    int const a_start = cursors > 1 ? m_cursors[cursors - 2].index_start : 0;
    int const end = IndexCount();

    // With no triangle on one side nothing can be cut or classified: every
    // triangle would stay as it is. Building the other side's tree anyway
    // cost seconds for self-crossing operands, and could fail the mesh.
    if (b_start - a_start < 3 || end - b_start < 3)
    {
        Cursor() = MeshCursor{ VertexCount(), IndexCount() };
        return;
    }

    auto corner = [&](int o, int k) { return m_vert[m_indices[o + k]].position; };
    std::vector<Cut> cuts;
    cuts.reserve((end - a_start) / 3);
    int64_t need_vertices = 0, need_indices = 0;

    // Operands whose bounds lie apart (by the margin within which a cut is
    // looked for) cannot cut each other: each triangle is one piece,
    // outside the other operand, or inside it when that one is turned
    // inside out. No tree is needed for that.
    Bounds const a_bounds = TriangleBounds(*this, a_start, b_start);
    Bounds const b_bounds = TriangleBounds(*this, b_start, end);
    if (a_bounds.Apart(b_bounds))
    {
        int const cls[2] = { EnclosedVolume(*this, b_start, end) < 0.0 ? 0 : 1,
                             EnclosedVolume(*this, a_start, b_start) < 0.0 ? 0 : 1 };
        for (int o = a_start; o + 2 < end; o += 3)
        {
            bool operand_b = o >= b_start;
            cuts.emplace_back();
            Cut &cut = cuts.back();
            cut.position = o;
            cut.result = 0;
            cut.pieces.Push(CutTriangle{ cls[operand_b], { 0, 1, 2 } });
            need_vertices += op == CsgOperation::Xor && cls[operand_b] == 0 ? 3 : 0;
        }
        if (!MakeRoom(need_vertices, 0, "constructive solid geometry"))
            return;
        ApplyCuts(*this, op, b_start, cuts);
        Cursor() = MeshCursor{ VertexCount(), IndexCount() };
        return;
    }

    // A result is bound to be closed only when both operands are; pieces
    // of operands that are not (or that cross themselves) are left as cut.
    int const a_vertices = cursors > 1 ? m_cursors[cursors - 2].vertex_start : 0;
    Array<int> weld;
    FindWeldLeaders(m_vert, a_vertices, CSG_EPSILON, weld);
    bool const closed = IsClosedSurface(*this, a_start, b_start, a_vertices, weld) &&
                        IsClosedSurface(*this, b_start, end, a_vertices, weld);

    // One budget for the whole operation (what the script has left of its
    // own, within Compile): each stage gives the tree it works on what the
    // stages before left.
    int64_t limit = BspTree::WorkLimit;
    if (m_csg_allowed >= 0)
        limit = std::min(limit, m_csg_allowed - m_csg_spent);
    BspTree tree[2];
    if (closed)
    {
        tree[0].SetFarSide(EnclosedVolume(*this, a_start, b_start) < 0.0 ? 0 : 1);
        tree[1].SetFarSide(EnclosedVolume(*this, b_start, end) < 0.0 ? 0 : 1);
    }
    tree[0].LimitWork(limit);
    for (int o = a_start; o + 2 < b_start; o += 3)
        tree[0].AddTriangle(o, corner(o, 0), corner(o, 1), corner(o, 2));
    tree[1].LimitWork(limit - tree[0].Work());
    for (int o = b_start; o + 2 < end; o += 3)
        tree[1].AddTriangle(o, corner(o, 0), corner(o, 1), corner(o, 2));

    // Cut everything first: positions do not change below, and knowing the
    // whole need lets the vertex limit refuse the operation before any of it
    // is applied.
    bool b_limited = false;
    for (int o = a_start; o + 2 < end; o += 3)
    {
        if (tree[0].Exhausted() || tree[1].Exhausted())
            break;
        bool operand_b = o >= b_start;
        if (operand_b && !b_limited)
        {
            tree[0].LimitWork(limit - tree[1].Work());
            b_limited = true;
        }
        cuts.emplace_back();
        Cut &cut = cuts.back();
        cut.position = o;
        cut.result = tree[operand_b ? 0 : 1].CutAgainst(corner(o, 0), corner(o, 1), corner(o, 2),
                                                        cut.vertices, cut.pieces);
        if (cut.result == 1)
        {
            need_vertices += cut.vertices.Count() - 3;
            need_indices += 3 * cut.pieces.Count();
        }
        if (op == CsgOperation::Xor)
            for (CutTriangle const &t : cut.pieces)
                need_vertices += t.cls == 0 ? 3 : 0;
    }
    // Within a script the count is of all its booleans so far.
    m_csg_spent += tree[0].Work() + tree[1].Work();
    int64_t const work = m_csg_allowed >= 0 ? m_csg_spent : tree[0].Work() + tree[1].Work();
    if (tree[0].Exhausted() || tree[1].Exhausted())
    {
        Log::Error("EasyMesh: constructive solid geometry gave up after %" PRId64 " steps: the "
                   "operands cut each other into too many pieces\n",
                   work);
        m_failure = MeshFailure::BooleanGaveUp;
        return;
    }
    if (!MakeRoom(need_vertices, need_indices, "constructive solid geometry"))
        return;

    ApplyCuts(*this, op, b_start, cuts);

    // Each operand is cut on its own: the stitch makes the two sides meet.
    // Only subtracting with loss leaves the result open on purpose.
    // Its steps, hash look-ups mostly, count several of the budget's.
    if (closed)
    {
        int64_t const cost = 4, left = limit - tree[0].Work() - tree[1].Work();
        int64_t work = 0;
        StitchSurface(*this, a_start, a_vertices, CSG_EPSILON, op != CsgOperation::SubstractLoss,
                      left / cost, work);
        m_csg_spent += work * cost;
    }
    Cursor() = MeshCursor{ VertexCount(), IndexCount() };
}

} // namespace ruk
