// Cutting a triangle of the other operand along a tree: its pieces go down
// the tree from a stack, each with the nodes it still has to visit; a piece
// that meets a node's triangle along a chord is split in three there, and
// every piece that comes out is classified by walking its corners.

#include <algorithm>

#include "easymesh/csg/bsp_tree.h"
#include "easymesh/csg/intersect.h"
#include "ruk/base/assert.h"

namespace ruk
{

struct BspTree::Piece
{
    Array<int32_t> nodes; // still to visit; the last one is current
    int32_t v[3];
};

// The state of one CutAgainst: the caller's lists and the pieces on their
// way down.
struct BspTree::Cutting
{
    Array<CutVertex> &vertices;
    Array<CutTriangle> &triangles;
    Array<Piece> pieces;

    void Output(int32_t const v[3]) { triangles.Push(CutTriangle{ 1, { v[0], v[1], v[2] } }); }
    // The current piece is done with its current node: it goes on with the
    // node below on its stack, or comes out when there is none.
    void EndVisit()
    {
        Piece &piece = pieces.Last();
        if (piece.nodes.Count() > 1)
        {
            piece.nodes.Pop();
            return;
        }
        Output(piece.v);
        pieces.Pop();
    }
};

int BspTree::CutAgainst(vec3 p0, vec3 p1, vec3 p2, Array<CutVertex> &vertices,
                        Array<CutTriangle> &triangles) const
{
    ASSERT(vertices.Count() == 0 && triangles.Count() == 0);
    if (m_nodes.Count() == 0 || Exhausted())
        return -1;
    PrepareBoxes();

    Cutting cut{ vertices, triangles, {} };
    for (vec3 p : { p0, p1, p2 })
        vertices.Push(CutVertex{ p });
    vec3 const corners[3] = { p0, p1, p2 };
    int const start = WellInside(corners, 3) ? m_planes[m_walls - 1].child[1] : 0;
    Piece first;
    first.nodes.Push(start);
    first.v[0] = 0, first.v[1] = 1, first.v[2] = 2;
    cut.pieces.Push(std::move(first));

    // Nothing of the tree comes near the triangle: it cannot be cut, and
    // would end as one piece wherever it went.
    if (FarFromMesh(p0, p1, p2))
    {
        cut.Output(cut.pieces.Last().v);
        cut.pieces.Pop();
        if (m_far_side >= 0)
        {
            triangles.Last().cls = m_far_side;
            return 0;
        }
    }
    else if (start < 0)
    {
        // Well inside walls with nothing within them: one piece, as it
        // would come out of the last wall.
        cut.Output(cut.pieces.Last().v);
        cut.pieces.Pop();
    }

    while (cut.pieces.Count())
    {
        if (!Spend(COST_CUT_STEP))
            return -1;
        StepPiece(cut);
    }

    // Thousands of pieces, each walked from the root, can cost more than
    // the cutting did.
    for (CutTriangle &t : triangles)
    {
        if (Exhausted())
            return -1;
        t.cls = ClassifyPiece(vertices[t.v[0]].position, vertices[t.v[1]].position,
                              vertices[t.v[2]].position);
    }
    return triangles.Count() == 1 ? 0 : 1;
}

bool BspTree::FarFromMesh(vec3 p0, vec3 p1, vec3 p2) const
{
    float margin = 1e-3f;
    for (int k = 0; k < 3; ++k)
        margin += 1e-3f * (m_hi[k] - m_lo[k]);
    for (int k = 0; k < 3; ++k)
        if (std::max({ p0[k], p1[k], p2[k] }) < m_lo[k] - margin ||
            std::min({ p0[k], p1[k], p2[k] }) > m_hi[k] + margin)
            return true;
    return false;
}

void BspTree::StepPiece(Cutting &cut) const
{
    Piece &piece = cut.pieces.Last();
    vec3 q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = cut.vertices[piece.v[i]].position;
    BoundingBox const piece_box = BoxOf(q, 3);
    if (!piece_box.Meets(m_subtree_box[piece.nodes.Last()]))
    {
        cut.EndVisit(); // nothing below can cut it
        return;
    }
    piece.nodes.Last() = SkipBehind(piece.nodes.Last(), q, 3);
    int const node = piece.nodes.Last();
    Plane const &plane = m_planes[node];
    int side[3], back = 0, front = 0;
    for (int i = 0; i < 3; ++i)
    {
        side[i] = ClassifyPoint(node, q[i]);
        back += side[i] == 0;
        front += side[i] == 1;
    }

    // On one side of the plane: on to that child.
    bool const in_plane = !back && !front;
    if (!in_plane && (!back || !front))
    {
        int child = plane.child[front ? 1 : 0];
        if (child >= 0)
            piece.nodes.Last() = child;
        else
            cut.EndVisit();
        return;
    }

    // Across the plane, or in it: cut along the node's triangles. A piece
    // in the plane, or one that crosses it without meeting its triangles,
    // goes on into both sides: the planes below may still have to cut it
    // where the other mesh's face ends.
    vec3 cross_at[2];
    int edge[2];
    if (in_plane || !piece_box.Meets(m_own_box[node]) || !FindChord(node, q, cross_at, edge))
    {
        if (plane.child[0] < 0 && plane.child[1] < 0)
        {
            cut.EndVisit();
            return;
        }
        piece.nodes.Pop();
        if (plane.child[1] >= 0)
            piece.nodes.Push(plane.child[1]);
        if (plane.child[0] >= 0)
            piece.nodes.Push(plane.child[0]);
        return;
    }
    SplitPiece(cut, node, side, cross_at, edge);
}

// The first triangle of the node that the piece meets along a chord
// crossing two of its edges. A meeting whose chord misses the edges (a
// touch at a corner, or a chord too short to give its line) does not
// count: the piece goes on uncut, so later planes can still cut it, rather
// than being taken again here forever.
bool BspTree::FindChord(int node, vec3 const q[3], vec3 cross_at[2], int edge[2]) const
{
    for (BspTriangle const &other : m_nodes[node].triangles)
    {
        Spend(COST_TRIANGLE_TEST);
        vec3 c0, c1;
        if (TriangleTriangleHit(q[0], q[1], q[2], other.p[0], other.p[1], other.p[2], c0, c1) &&
            ChordCrossings(q, c0, c1, cross_at, edge))
            return true;
    }
    return false;
}

void BspTree::SplitPiece(Cutting &cut, int node, int const side[3], vec3 const cross_at[2],
                         int const edge[2]) const
{
    Piece const cur = cut.pieces.Pop();
    Array<CutVertex> &vertices = cut.vertices;

    // The chord's ends: a corner of the piece when one is that close, else
    // a new vertex on the crossed edge.
    int32_t nv[2];
    for (int j = 0; j < 2; ++j)
    {
        nv[j] = -1;
        for (int i = 0; i < 3 && nv[j] < 0; ++i)
            if (length(cross_at[j] - vertices[cur.v[i]].position) < CSG_EPSILON)
                nv[j] = cur.v[i];
        if (nv[j] >= 0)
            continue;
        int a = cur.v[edge[j]], b = cur.v[(edge[j] + 1) % 3];
        vec3 pa = vertices[a].position, pb = vertices[b].position;
        float edge_length = length(pb - pa);
        float weight = edge_length > 0.f ? length(cross_at[j] - pa) / edge_length : 0.f;
        vertices.Push(CutVertex{ cross_at[j], a, b, weight });
        nv[j] = vertices.Count() - 1;
    }

    // Three pieces: the corner alone beyond the chord, and the two that
    // share the uncut edge u.
    int u = 0;
    while (u == edge[0] || u == edge[1])
        ++u;
    int iso = (u + 2) % 3, u1 = (u + 1) % 3;
    int32_t x = u == 1 ? nv[1] : nv[0];
    int32_t y = u == 1 ? nv[0] : nv[1];
    int low_side = side[u] >= 0 ? side[u] : side[u1];
    struct
    {
        int32_t v[3];
        int side;
    } const part[3] = {
        { { cur.v[iso], y, x }, side[iso] },
        { { cur.v[u], cur.v[u1], x }, low_side },
        { { cur.v[u], x, y }, low_side },
    };

    Plane const &plane = m_planes[node];
    for (auto const &t : part)
    {
        vec3 a = vertices[t.v[0]].position, b = vertices[t.v[1]].position,
             c = vertices[t.v[2]].position;
        if (length(b - a) < CSG_EPSILON || length(c - b) < CSG_EPSILON ||
            length(a - c) < CSG_EPSILON)
            continue;
        // A piece with no corner off the plane is a sliver of it: keep it
        // as it is rather than send it anywhere.
        if (t.side < 0)
        {
            cut.Output(t.v);
            continue;
        }
        int child = plane.child[t.side];
        if (child < 0 && cur.nodes.Count() == 1)
        {
            cut.Output(t.v);
            continue;
        }
        Piece next;
        next.nodes = cur.nodes;
        if (child >= 0)
            next.nodes.Last() = child;
        else
            next.nodes.Pop();
        next.v[0] = t.v[0], next.v[1] = t.v[1], next.v[2] = t.v[2];
        cut.pieces.Push(std::move(next));
    }
}

} // namespace ruk
