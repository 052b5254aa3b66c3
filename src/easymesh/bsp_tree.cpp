/*
 * Builds a tree from the planes of triangles and cuts other triangles along it. AddTriangle walks
 * a triangle down from the root, splitting it where it straddles a plane, and hangs it whole in
 * the empty child slots its pieces reach. CutAgainst makes a similar walk, but splits only where
 * the piece meets a stored triangle, and keeps the pieces. Their sides are then found by fresh
 * walks from the root. These walks share ClassifyPoint, so one tolerance decides what lies on a
 * plane. Add the triangles first: CutAgainst reads the tree without changing it.
 */
#include "easymesh/bsp_tree.h"

#include "easymesh/intersect.h"

namespace ruk
{

namespace
{

struct WorkItem
{
    int node;
    vec3 q[3];
};

struct PendingLeaf
{
    int side;
    int node;
};

// Where the segment a-b crosses the plane, by the signed values of its
// ends; used when the crossing tests disagree with the corner classes.
vec3 PlaneCrossing(vec3 a, vec3 b, vec3 o, vec3 n)
{
    // Both values are in proportion to the distance from the plane: fa = 1 and fb = -3 give t =
    // 0.25. Equal values would divide by zero, so the midpoint is taken instead.
    float fa = dot(n, a - o), fb = dot(n, b - o);
    float t = fa == fb ? 0.5f : fa / (fa - fb);
    return a + (b - a) * t;
}

} // namespace

struct BspTree::Piece
{
    Array<int32_t> nodes; // still to visit; the last one is current
    int32_t v[3];
};

// Sets only the upward link. The caller must store the returned index in the parent's child slot,
// or no walk will reach the node; the root, with parent -1, needs no such step.
int BspTree::NewNode(int parent, int id, vec3 p0, vec3 p1, vec3 p2)
{
    BspNode node;
    node.origin = p0;
    node.normal = PlaneNormal(p0, p1, p2);
    node.parent = parent;
    BspTriangle t = { id, { p0, p1, p2 } };
    node.triangles.Push(t);
    m_nodes.Push(std::move(node));
    return m_nodes.Count() - 1;
}

int BspTree::ClassifyPoint(int node, vec3 p) const
{
    if (node < 0 || node >= m_nodes.Count())
        return -1;
    BspNode const &n = m_nodes[node];
    vec3 d = p - n.origin;
    // A point this near the origin has no reliable direction, and a zero vector could not be
    // normalised.
    if (length(d) < CSG_EPSILON)
        return -1;
    // The normal keeps its length, so c scales with it: a unit direction with z = 0.1 against the
    // normal (0, 0, 2) gives 0.2.
    float c = dot(normalize(d), n.normal);
    if (c > CSG_EPSILON)
        return 1;
    if (c < -CSG_EPSILON)
        return 0;
    return -1;
}

void BspTree::AddTriangle(int id, vec3 p0, vec3 p1, vec3 p2)
{
    // A triangle this thin has no usable plane: every point would test as
    // lying on it, and each later triangle would stop at its node.
    if (length(PlaneNormal(p0, p1, p2)) < CSG_EPSILON)
        return;

    if (m_nodes.Count() == 0)
    {
        NewNode(-1, id, p0, p1, p2);
        return;
    }

    // The pieces on the stack only find the way down; nodes store the uncut p0, p1, p2. New nodes
    // wait in leaves until the walk is over, so that no piece meets a node made from its own
    // triangle.
    Array<WorkItem> stack;
    Array<PendingLeaf> leaves;
    stack.Push(WorkItem{ 0, { p0, p1, p2 } });

    // Sends a piece towards child[side] of node, or notes the empty slot.
    auto send = [&](int node, int side, vec3 a, vec3 b, vec3 c) {
        int child = m_nodes[node].child[side];
        if (child < 0)
            leaves.Push(PendingLeaf{ side, node });
        else
            stack.Push(WorkItem{ child, { a, b, c } });
    };

    while (stack.Count())
    {
        WorkItem &item = stack.Last();
        int node = item.node;
        int side[3], back = 0, front = 0;
        for (int i = 0; i < 3; ++i)
        {
            side[i] = ClassifyPoint(node, item.q[i]);
            back += side[i] == 0;
            front += side[i] == 1;
        }

        // The piece lies in this node's plane, so it goes no deeper and the triangle joins the
        // node's list. Several pieces of one triangle may end here, hence the search for its id.
        if (!back && !front)
        {
            stack.Pop();
            Array<BspTriangle> &list = m_nodes[node].triangles;
            bool known = false;
            for (BspTriangle const &t : list)
                known = known || t.id == id;
            if (!known)
                list.Push(BspTriangle{ id, { p0, p1, p2 } });
            continue;
        }

        if (!back || !front)
        {
            int s = front ? 1 : 0;
            int child = m_nodes[node].child[s];
            if (child < 0)
            {
                stack.Pop();
                leaves.Push(PendingLeaf{ s, node });
            }
            else
            {
                item.node = child;
            }
            continue;
        }

        WorkItem cur = stack.Pop();
        vec3 const *q = cur.q;
        vec3 o = m_nodes[node].origin, n = m_nodes[node].normal;

        // Room for the two crossings of a proper split; a third (a corner on
        // the plane) is counted but not stored.
        vec3 hit[2];
        // Edge i runs from q[i] to q[(i + 1) % 3]. After a proper split, e is the one edge the
        // plane misses.
        int hits = 0, e = 0;
        for (int i = 0; i < 3; ++i)
        {
            vec3 p;
            if (SegmentPlaneHit(q[i], q[(i + 1) % 3], o, n, p))
            {
                if (hits < 2)
                    hit[hits] = p;
                ++hits;
            }
            else
            {
                e = i;
            }
        }
        int iso = (e + 2) % 3;

        if (hits == 2 && side[iso] >= 0)
        {
            // The corner iso lies opposite the uncut edge e. Whatever e is, x ends up on the edge
            // between q[(e + 1) % 3] and q[iso], and y on the one between q[iso] and q[e]. For e =
            // 1 the crossings were found on edges 0 and 2, in the reverse of that order, so they
            // are swapped.
            int s = side[iso];
            vec3 x = e == 1 ? hit[1] : hit[0];
            vec3 y = e == 1 ? hit[0] : hit[1];
            send(node, s, q[iso], y, x);
            send(node, 1 - s, q[e], q[(e + 1) % 3], x);
            send(node, 1 - s, q[e], x, y);
            continue;
        }

        // The crossing tests and the corner classes disagree (a corner on
        // the plane, or rounding): split by the classes alone.
        int on = -1;
        for (int i = 0; i < 3; ++i)
            if (side[i] < 0)
                on = i;
        if (on >= 0)
        {
            // The two other corners lie on opposite sides.
            int a = (on + 1) % 3, b = (on + 2) % 3;
            vec3 x = PlaneCrossing(q[a], q[b], o, n);
            send(node, side[a], q[on], q[a], x);
            send(node, side[b], q[on], x, q[b]);
        }
        else
        {
            // One corner alone on its side; the edge opposite it is uncut.
            iso = side[0] == side[1] ? 2 : side[0] == side[2] ? 1 : 0;
            e = (iso + 1) % 3;
            int f = (iso + 2) % 3;
            vec3 x = PlaneCrossing(q[e], q[iso], o, n);
            vec3 y = PlaneCrossing(q[iso], q[f], o, n);
            send(node, side[iso], q[iso], y, x);
            send(node, side[e], q[f], q[e], x);
            send(node, side[e], q[f], x, y);
        }
    }

    for (PendingLeaf const &leaf : leaves)
    {
        // Two pieces can wait for the same slot. The first fills it with the whole triangle, so a
        // second node would only repeat it and cut off the first.
        if (m_nodes[leaf.node].child[leaf.side] >= 0)
            continue;
        int child = NewNode(leaf.node, id, p0, p1, p2);
        m_nodes[leaf.node].child[leaf.side] = child;
    }
}

int BspTree::WalkPoint(vec3 p) const
{
    int node = 0;
    for (;;)
    {
        // In an empty tree node 0 does not exist; ClassifyPoint then gives -1, which ends the walk
        // before m_nodes is indexed.
        int side = ClassifyPoint(node, p);
        if (side < 0)
            return -1;
        int child = m_nodes[node].child[side];
        if (child < 0)
            return side;
        node = child;
    }
}

// Lets the three corners and the centroid vote, ignoring points whose walk ends on a plane. Votes
// for both sides give 0, and no votes at all give 1. Corners made by cutting often lie on a plane,
// so the centroid may be the only voter: -1, -1, -1 and 0 give 0.
int BspTree::ClassifyPiece(vec3 p0, vec3 p1, vec3 p2) const
{
    vec3 const point[4] = { p0, p1, p2, (p0 + p1 + p2) * 0.33333334f };
    int first = -1;
    bool seen[2] = { false, false };
    for (vec3 const &p : point)
    {
        int side = WalkPoint(p);
        if (side < 0)
            continue;
        seen[side] = true;
        if (first < 0)
            first = side;
    }
    if (seen[0] && seen[1])
        return 0;
    return first < 0 ? 1 : first;
}

int BspTree::CutAgainst(vec3 p0, vec3 p1, vec3 p2, Array<CutVertex> &vertices,
                        Array<CutTriangle> &triangles) const
{
    if (m_nodes.Count() == 0)
        return -1;

    vertices.Push(CutVertex{ p0 });
    vertices.Push(CutVertex{ p1 });
    vertices.Push(CutVertex{ p2 });

    // Each piece carries its own list of nodes to visit, and that list is never empty while the
    // piece is on the stack: a piece is output instead of losing its last node.
    Array<Piece> pieces;
    Piece first;
    first.nodes.Push(0);
    first.v[0] = 0, first.v[1] = 1, first.v[2] = 2;
    pieces.Push(std::move(first));

    // The class 1 is provisional; the loop at the end of the function replaces it.
    auto output = [&](int32_t const v[3]) {
        triangles.Push(CutTriangle{ 1, { v[0], v[1], v[2] } });
    };

    while (pieces.Count())
    {
        Piece &piece = pieces.Last();
        int node = piece.nodes.Last();
        BspNode const &n = m_nodes[node];
        vec3 q[3];
        int side[3], back = 0, front = 0;
        for (int i = 0; i < 3; ++i)
        {
            q[i] = vertices[piece.v[i]].position;
            side[i] = ClassifyPoint(node, q[i]);
            back += side[i] == 0;
            front += side[i] == 1;
        }

        if (!back && !front)
        {
            output(piece.v);
            pieces.Pop();
            continue;
        }

        // The piece moves on to the child on its side. Where there is none, this branch is done
        // and the piece goes on with the nodes still waiting in its list, or is output if there
        // are none.
        if (!back || !front)
        {
            int child = n.child[front ? 1 : 0];
            if (child >= 0)
                piece.nodes.Last() = child;
            else if (piece.nodes.Count() == 1)
            {
                output(piece.v);
                pieces.Pop();
            }
            else
                piece.nodes.Pop();
            continue;
        }

        // Straddling the plane is not enough for a cut, since the plane reaches beyond the
        // triangles stored in it. The first stored triangle that meets the piece supplies the
        // chord c0-c1.
        vec3 c0, c1;
        bool found = false;
        for (BspTriangle const &t : n.triangles)
            if (TriangleTriangleHit(q[0], q[1], q[2], t.p[0], t.p[1], t.p[2], c0, c1))
            {
                found = true;
                break;
            }

        if (!found)
        {
            if (n.child[0] < 0 && n.child[1] < 0 && piece.nodes.Count() == 1)
            {
                output(piece.v);
                pieces.Pop();
                continue;
            }
            // Uncut, the piece reaches into both half-spaces, so both subtrees must see it. The
            // back child is pushed last and is therefore visited first.
            piece.nodes.Pop();
            if (n.child[1] >= 0)
                piece.nodes.Push(n.child[1]);
            if (n.child[0] >= 0)
                piece.nodes.Push(n.child[0]);
            continue;
        }

        vec3 cross_at[2];
        int edge[2];
        if (!ChordCrossings(q, c0, c1, cross_at, edge))
        {
            // The chord misses the piece's edges: nothing to cut along, and
            // taking the piece again would find the same chord forever.
            output(piece.v);
            pieces.Pop();
            continue;
        }

        Piece cur = pieces.Pop();
        int32_t nv[2];
        for (int j = 0; j < 2; ++j)
        {
            // A crossing close to a corner reuses that corner's vertex, which avoids
            // near-duplicates and tiny edges.
            nv[j] = -1;
            for (int i = 0; i < 3 && nv[j] < 0; ++i)
                if (length(cross_at[j] - q[i]) < CSG_EPSILON)
                    nv[j] = cur.v[i];
            if (nv[j] >= 0)
                continue;
            // The sources may themselves be cut vertices, but they always come earlier in the
            // list, so vertices can be resolved in order. A crossing 1 unit along an edge of
            // length 4 gets the weight 0.25.
            int a = cur.v[edge[j]], b = cur.v[(edge[j] + 1) % 3];
            vec3 pa = vertices[a].position, pb = vertices[b].position;
            float edge_length = length(pb - pa);
            float weight = edge_length > 0.f ? length(cross_at[j] - pa) / edge_length : 0.f;
            vertices.Push(CutVertex{ cross_at[j], a, b, weight });
            nv[j] = vertices.Count() - 1;
        }

        // Here u is the uncrossed edge and iso the corner opposite it. With edge = { 0, 2 }, u is
        // 1 and iso is 0; x is the crossing on edge 2 and y the one on edge 0. This order gives
        // the three parts the winding of the piece.
        int u = 0;
        while (u == edge[0] || u == edge[1])
            ++u;
        int iso = (u + 2) % 3, u1 = (u + 1) % 3;
        int32_t x = u == 1 ? nv[1] : nv[0];
        int32_t y = u == 1 ? nv[0] : nv[1];
        // At most one corner of a straddling piece is on the plane, so if q[u] is, q[u1] has a
        // side.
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

        for (auto const &t : part)
        {
            vec3 a = vertices[t.v[0]].position, b = vertices[t.v[1]].position,
                 c = vertices[t.v[2]].position;
            // Crossings that were merged into corners leave parts with two equal corners, which
            // have no area and are dropped.
            if (length(b - a) < CSG_EPSILON || length(c - b) < CSG_EPSILON
                || length(a - c) < CSG_EPSILON)
                continue;
            // A piece with no corner off the plane is a sliver of it: keep it
            // as it is rather than send it anywhere.
            if (t.side < 0)
            {
                output(t.v);
                continue;
            }
            int child = n.child[t.side];
            if (child < 0 && cur.nodes.Count() == 1)
            {
                output(t.v);
                continue;
            }
            // The part goes on below the current node, never at it again, which keeps the loop
            // finite. It inherits a copy of the waiting nodes, because their triangles may cut it
            // too.
            Piece next;
            next.nodes = cur.nodes;
            if (child >= 0)
                next.nodes.Last() = child;
            else
                next.nodes.Pop();
            next.v[0] = t.v[0], next.v[1] = t.v[1], next.v[2] = t.v[2];
            pieces.Push(std::move(next));
        }
    }

    // A piece may have passed through several branches while being cut, so its last node does not
    // tell its side; the finished pieces are classified from the root.
    for (CutTriangle &t : triangles)
        t.cls = ClassifyPiece(vertices[t.v[0]].position, vertices[t.v[1]].position,
                              vertices[t.v[2]].position);
    return triangles.Count() == 1 ? 0 : 1;
}

} // namespace ruk
