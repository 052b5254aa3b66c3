#include "easymesh/csg/bsp_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "easymesh/csg/intersect.h"
#include "easymesh/csg/predicates.h"
#include "ruk/base/assert.h"

namespace ruk
{

namespace
{

// Where the segment a-b crosses the plane, by the signed values of its
// ends; used when the crossing tests disagree with the corner classes.
vec3 PlaneCrossing(vec3 a, vec3 b, vec3 o, vec3 n)
{
    float fa = dot(n, a - o), fb = dot(n, b - o);
    float t = fa == fb ? 0.5f : fa / (fa - fb);
    return a + (b - a) * t;
}

// Whether two directions are within about a twentieth of a degree of
// each other (or of the opposite): how far faces that a mesh shares with
// another, or touches it at, turn apart through rounding, and well below
// the smallest turn a script gives.
bool Parallel(vec3 a, vec3 b)
{
    double const s = 10.0 * CSG_EPSILON;
    vec3 c = cross(a, b);
    return (double)dot(c, c) <= s * s * (double)dot(a, a) * (double)dot(b, b);
}

} // namespace

int BspTree::NewNode(int parent, int side, int id, vec3 p0, vec3 p1, vec3 p2)
{
    Spend(COST_NEW_NODE);
    BspNode node;
    node.origin = p0;
    node.normal = PlaneNormal(p0, p1, p2);
    node.parent = parent;
    BspTriangle t = { id, { p0, p1, p2 } };
    // Most nodes keep their one triangle: room for more would be most of
    // the memory of a large tree.
    node.triangles.Reserve(1);
    node.triangles.Push(t);
    m_planes.push_back(Plane{ node.origin, node.normal, { -1, -1 }, false });
    m_nodes.Push(std::move(node));
    int const n = m_nodes.Count() - 1;
    if (parent >= 0)
    {
        m_nodes[parent].child[side] = n;
        m_planes[parent].child[side] = n;
    }

    // A back child continues its parent's run (whose end the parent is, as
    // it had no back child); anything else starts a run.
    int run;
    if (parent >= 0 && side == 0)
        run = m_run_place[parent].run;
    else
    {
        run = (int)m_runs.size();
        m_runs.emplace_back();
        Spend(COST_NEW_RUN);
    }
    Run &r = m_runs[run];
    m_run_place.push_back(RunPlace{ run, (int32_t)r.nodes.size() });
    r.nodes.push_back(n);
    int const length = (int)r.nodes.size();
    for (int l = 0, size = 4; l < LEVELS; ++l, size *= 4)
        if ((length & (size - 1)) == 0)
            r.blocks[l].push_back(MakeBlock(r, length - size, size));
    return n;
}

void BspTree::ConfineTo(vec3 lo, vec3 hi, vec3 mesh_lo, vec3 mesh_hi)
{
    ASSERT(m_nodes.Count() == 0 && m_far_side >= 0);
    m_lo = mesh_lo;
    m_hi = mesh_hi;
    m_bounds_given = true;
    // Each wall's front (the inside) is the next wall; the mesh's own
    // nodes start below the last one, in runs of their own.
    for (int k = 0; k < 6; ++k)
    {
        BspNode node;
        int const axis = k / 2;
        node.origin = k % 2 ? hi : lo;
        node.normal = vec3(0.f);
        node.normal[axis] = k % 2 ? -1.f : 1.f;
        node.parent = k - 1;
        m_planes.push_back(Plane{ node.origin, node.normal, { -1, -1 }, true });
        m_nodes.Push(std::move(node));
        if (k > 0)
        {
            m_nodes[k - 1].child[1] = k;
            m_planes[k - 1].child[1] = k;
        }
        m_run_place.push_back(RunPlace{ (int32_t)m_runs.size(), 0 });
        m_runs.emplace_back();
        m_runs.back().nodes.push_back(k);
    }
    m_walls = 6;
    // A wall's side test takes a point as on it within the tolerance of
    // the direction from its corner, at most the box's diagonal away, and
    // within the tolerance of the corner itself: farther in than both, each
    // wall sends a point to its front.
    float const shrink = 1.1f * CSG_EPSILON * std::max(length(hi - lo), 1.f);
    m_inner_lo = lo + vec3(shrink);
    m_inner_hi = hi - vec3(shrink);
}

bool BspTree::WellInside(vec3 const *points, int count) const
{
    if (m_walls == 0)
        return false;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            if (!(points[i][k] > m_inner_lo[k] && points[i][k] < m_inner_hi[k]))
                return false;
    return true;
}

BoundingBox BspTree::BoxOf(vec3 const *p, int count)
{
    BoundingBox b;
    for (int i = 0; i < count; ++i)
        b.Add(p[i]);
    return b;
}

void BspTree::PrepareBoxes() const
{
    int const count = m_nodes.Count();
    if ((int)m_own_box.size() == count)
        return;
    // The intersection tests accept hits a tolerance beyond a triangle's
    // edges, relative to its size: grow by far more than that.
    float grow = 1e-3f;
    for (int k = 0; k < 3; ++k)
        grow += 1e-3f * (m_hi[k] - m_lo[k]);
    m_own_box.assign(count, BoundingBox());
    m_subtree_box.assign(count, BoundingBox());
    for (int n = 0; n < count; ++n)
        for (BspTriangle const &t : m_nodes[n].triangles)
            m_own_box[n].Add(BoxOf(t.p, 3).Grown(grow));
    // Children come after their parents.
    for (int n = count - 1; n >= 0; --n)
    {
        m_subtree_box[n].Add(m_own_box[n]);
        int const parent = m_nodes[n].parent;
        if (parent >= 0)
            m_subtree_box[parent].Add(m_subtree_box[n]);
    }
    Spend(2 * (int64_t)count);
}

int BspTree::ClassifyPoint(int node, vec3 p) const
{
    if (node < 0 || node >= (int)m_planes.size())
        return -1;
    return Side(m_planes[node], p);
}

// dot(normalize(d), n) compared with +-eps, squared so that no root or
// division is needed: this runs for every node a walk visits.
int BspTree::Side(Plane const &plane, vec3 p)
{
    vec3 d = p - plane.origin;
    float d2 = dot(d, d);
    float const eps2 = CSG_EPSILON * CSG_EPSILON;
    if (d2 < eps2)
        return -1;
    float c = dot(d, plane.normal);
    if (c * c <= eps2 * d2)
        return -1;
    return c > 0.f ? 1 : 0;
}

int BspTree::ExactSide(int node, vec3 p) const
{
    Plane const &plane = m_planes[node];
    vec3 d = p - plane.origin;
    if (dot(d, d) < CSG_EPSILON * CSG_EPSILON)
        return -1;
    // A wall's normal is an axis: the sign of one float difference, exact.
    if (plane.wall)
    {
        float c = dot(d, plane.normal);
        return c > 0.f ? 1 : c < 0.f ? 0 : -1;
    }
    // The plane is that of the node's first triangle, whose three corners
    // are the mesh's own: their orientation with p is decided exactly.
    BspTriangle const &t = m_nodes[node].triangles[0];
    int const o = Orient3d(t.p[0], t.p[1], t.p[2], p);
    return o > 0 ? 1 : o < 0 ? 0 : -1;
}

void BspTree::AddTriangle(int id, vec3 p0, vec3 p1, vec3 p2)
{
    // A triangle this thin has no usable plane: every point would test as
    // lying on it, and each later triangle would stop at its node.
    if (length(PlaneNormal(p0, p1, p2)) < CSG_EPSILON || Exhausted())
        return;
    if (!m_walks.empty())
        m_walks.clear();
    GrowBounds(p0, p1, p2);
    if (m_nodes.Count() == 0)
    {
        NewNode(-1, 0, id, p0, p1, p2);
        return;
    }

    // The triangle goes down in fragments, only to find the empty child
    // slots it reaches; each slot then takes a node of the whole triangle.
    Array<Slot> &slots = m_slots;
    slots.Clear();
    if (!FindSlots(BspTriangle{ id, { p0, p1, p2 } }, slots))
        return;
    for (Slot const &slot : slots)
    {
        if (Exhausted())
            return;
        if (m_nodes[slot.node].child[slot.side] < 0)
            NewNode(slot.node, slot.side, id, p0, p1, p2);
    }
}

void BspTree::GrowBounds(vec3 p0, vec3 p1, vec3 p2)
{
    if (m_bounds_given)
        return;
    if (m_nodes.Count() == 0)
        m_lo = m_hi = p0;
    for (vec3 p : { p0, p1, p2 })
        for (int k = 0; k < 3; ++k)
        {
            m_lo[k] = std::min(m_lo[k], p[k]);
            m_hi[k] = std::max(m_hi[k], p[k]);
        }
}

bool BspTree::FindSlots(BspTriangle const &t, Array<Slot> &slots)
{
    Array<Fragment> &stack = m_fragments;
    stack.Clear();
    int start = 0;
    if (WellInside(t.p, 3))
    {
        start = m_planes[m_walls - 1].child[1];
        if (start < 0)
        {
            NoteSlot(m_walls - 1, 1, slots);
            return true;
        }
    }
    stack.Push(Fragment{ start, { t.p[0], t.p[1], t.p[2] } });
    while (stack.Count())
    {
        if (!Spend(COST_INSERT_STEP))
            return false;
        Fragment &f = stack.Last();
        f.node = SkipBehind(f.node, f.q, 3);
        int const node = f.node;
        int side[3], back = 0, front = 0;
        for (int i = 0; i < 3; ++i)
        {
            side[i] = ClassifyPoint(node, f.q[i]);
            back += side[i] == 0;
            front += side[i] == 1;
        }
        if (!back && !front)
        {
            stack.Pop();
            StoreInPlane(node, t);
        }
        else if (!back || !front)
        {
            // On one side: on to that child, or its empty slot.
            int const s = front ? 1 : 0;
            if (m_planes[node].child[s] >= 0)
                f.node = m_planes[node].child[s];
            else
            {
                stack.Pop();
                NoteSlot(node, s, slots);
            }
        }
        else
            SplitFragment(stack.Pop(), side, stack, slots);
    }
    return true;
}

// The fragment lies in the node's plane: the node keeps the whole triangle
// (once), unless the plane is a wall, outside what the tree covers.
void BspTree::StoreInPlane(int node, BspTriangle const &t)
{
    if (m_planes[node].wall)
        return;
    Array<BspTriangle> &list = m_nodes[node].triangles;
    for (BspTriangle const &known : list)
        if (known.id == t.id)
            return;
    list.Push(t);
}

void BspTree::NoteSlot(int node, int side, Array<Slot> &slots) const
{
    if (!m_planes[node].wall || side == 1) // nothing grows behind a wall
        slots.Push(Slot{ side, node });
}

void BspTree::Send(int node, int side, vec3 a, vec3 b, vec3 c, Array<Fragment> &stack,
                   Array<Slot> &slots) const
{
    int const child = m_planes[node].child[side];
    if (child < 0)
        NoteSlot(node, side, slots);
    else
        stack.Push(Fragment{ child, { a, b, c } });
}

// Splits a fragment with corners on both sides of its node's plane and
// sends each part to its side.
void BspTree::SplitFragment(Fragment const &f, int const side[3], Array<Fragment> &stack,
                            Array<Slot> &slots) const
{
    int const node = f.node;
    vec3 const *q = f.q;
    vec3 o = m_planes[node].origin, n = m_planes[node].normal;

    // Room for the two crossings of a proper split; a third (a corner on
    // the plane) is counted but not stored.
    vec3 hit[2];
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
        int s = side[iso];
        vec3 x = e == 1 ? hit[1] : hit[0];
        vec3 y = e == 1 ? hit[0] : hit[1];
        Send(node, s, q[iso], y, x, stack, slots);
        Send(node, 1 - s, q[e], q[(e + 1) % 3], x, stack, slots);
        Send(node, 1 - s, q[e], x, y, stack, slots);
        return;
    }

    // The crossing tests and the corner classes disagree (a corner on the
    // plane, or rounding): split by the classes alone.
    int on = -1;
    for (int i = 0; i < 3; ++i)
        if (side[i] < 0)
            on = i;
    if (on >= 0)
    {
        // The two other corners lie on opposite sides.
        int a = (on + 1) % 3, b = (on + 2) % 3;
        vec3 x = PlaneCrossing(q[a], q[b], o, n);
        Send(node, side[a], q[on], q[a], x, stack, slots);
        Send(node, side[b], q[on], x, q[b], stack, slots);
        return;
    }
    // One corner alone on its side; the edge opposite it is uncut.
    iso = side[0] == side[1] ? 2 : side[0] == side[2] ? 1 : 0;
    e = (iso + 1) % 3;
    int f2 = (iso + 2) % 3;
    vec3 x = PlaneCrossing(q[e], q[iso], o, n);
    vec3 y = PlaneCrossing(q[iso], q[f2], o, n);
    Send(node, side[iso], q[iso], y, x, stack, slots);
    Send(node, side[e], q[f2], q[e], x, stack, slots);
    Send(node, side[e], q[f2], x, y, stack, slots);
}

int BspTree::WalkPoint(vec3 p) const
{
    if (m_planes.empty())
        return -1;
    // Neighbouring pieces share corners: each place is walked once.
    PointKey key;
    std::memcpy(key.bits, &p, sizeof key.bits);
    auto known = m_walks.find(key);
    if (known != m_walks.end())
        return known->second;
    int met;
    int const result = Walk(p, false, met);
    m_walks.emplace(key, (int8_t)result);
    return result;
}

int BspTree::Walk(vec3 p, bool exact, int &met) const
{
    int node = 0;
    if (WellInside(&p, 1))
    {
        node = m_planes[m_walls - 1].child[1];
        if (node < 0)
            return LeafSide(m_planes[m_walls - 1], 1);
    }
    for (;;)
    {
        Spend(COST_WALK);
        node = SkipBehind(node, &p, 1);
        int side = exact ? ExactSide(node, p) : Side(m_planes[node], p);
        if (side < 0)
        {
            met = node;
            return -1;
        }
        int child = m_planes[node].child[side];
        if (child < 0)
            return LeafSide(m_planes[node], side);
        node = child;
    }
}

int BspTree::ClassifyPiece(vec3 p0, vec3 p1, vec3 p2) const
{
    vec3 const centre = (p0 + p1 + p2) * 0.33333334f;
    vec3 const facing = cross(p1 - p0, p2 - p0);
    // The centre decides whenever it lies on a side: corners on the other
    // side only touch the surface where the cuts left them, within the
    // tolerance. So it is walked first, and the corners only without it.
    int side = WalkPoint(centre);
    // The tolerance makes every plane a thin slab. The centre of a small
    // piece that crosses a plane at a small angle lies in that slab though
    // the piece is not in the plane: it is then judged by the plane's exact
    // side instead, as the other operand's pieces across the same crossing
    // are. Pieces truly in the plane (faces the two meshes share or touch
    // at) keep the tolerance.
    int met;
    if (side < 0 && Walk(centre, false, met) < 0 && !Parallel(facing, m_planes[met].normal))
        side = Walk(centre, true, met);
    if (side >= 0)
        return side;
    // Corners on both sides and no centre: only then does the piece count
    // as inside.
    bool seen[2] = { false, false };
    int first = -1;
    for (vec3 const &p : { p0, p1, p2 })
    {
        side = WalkPoint(p);
        if (side < 0)
            continue;
        seen[side] = true;
        if (first < 0)
            first = side;
    }
    if (seen[0] && seen[1])
        return 0;
    if (first >= 0)
        return first;
    // Every walk met a plane the point lies on: a piece in a face plane of
    // the tree's mesh. Taking it as outside would keep both copies of
    // faces two meshes share and lose both where they should meet.
    return ClassifyInPlane(centre, facing);
}

int BspTree::SidesFrom(int node, vec3 p, int &budget) const
{
    for (;;)
    {
        if (--budget < 0)
            return 0;
        Spend(COST_WALK);
        node = SkipBehind(node, &p, 1);
        Plane const &plane = m_planes[node];
        int side = Side(plane, p);
        if (side >= 0)
        {
            if (plane.child[side] < 0)
                return 1 << LeafSide(plane, side);
            node = plane.child[side];
            continue;
        }
        int sides = 0;
        for (int k = 0; k < 2; ++k)
        {
            int got =
                plane.child[k] < 0 ? 1 << LeafSide(plane, k) : SidesFrom(plane.child[k], p, budget);
            if (!got)
                return 0;
            sides |= got;
        }
        return sides;
    }
}

int BspTree::ClassifyInPlane(vec3 p, vec3 facing) const
{
    int budget = 4 * m_nodes.Count() + 64;
    int node = 0;
    for (;;)
    {
        Spend(COST_WALK);
        node = SkipBehind(node, &p, 1);
        Plane const &plane = m_planes[node];
        int side = Side(plane, p);
        if (side >= 0)
        {
            if (plane.child[side] < 0)
                return LeafSide(plane, side);
            node = plane.child[side];
            continue;
        }
        // On this plane: follow both sides. Behind inside and in front
        // outside means the point is on the mesh's surface here.
        int back =
            plane.child[0] < 0 ? 1 << LeafSide(plane, 0) : SidesFrom(plane.child[0], p, budget);
        int front = plane.child[1] < 0 ? 2 : SidesFrom(plane.child[1], p, budget);
        if (back == front && (back == 1 || back == 2))
            return back - 1;
        float d = dot(facing, plane.normal);
        if (std::fabs(d) < CSG_EPSILON * length(facing))
            return 1;
        if (back == 1 && front == 2)
            return d > 0.f ? 2 : 3;
        if (back == 2 && front == 1)
            return d > 0.f ? 3 : 2;
        return 1; // no clear answer (or too many planes through one point)
    }
}

} // namespace ruk
