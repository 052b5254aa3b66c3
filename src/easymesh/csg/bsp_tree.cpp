#include "easymesh/csg/bsp_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "easymesh/csg/intersect.h"
#include "ruk/base/assert.h"

namespace ruk
{

namespace
{

// What the budget charges, in steps of about one bound test of a point
// (Behind). Measured on fuzzed and ordinary operands alike; a node that
// starts a run of its own is dear mostly for the memory it takes.
constexpr int64_t COST_INSERT_STEP = 3;    // a piece being added meets a node
constexpr int64_t COST_CUT_STEP = 8;       // a piece being cut meets a node
constexpr int64_t COST_TRIANGLE_TEST = 32; // against one coplanar triangle
constexpr int64_t COST_NEW_NODE = 30;
constexpr int64_t COST_NEW_RUN = 150; // on top of the node's
constexpr int64_t COST_WALK = 1;      // a node visited classifying a point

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

BspTree::Block BspTree::MakeBlock(Run const &run, int first, int count) const
{
    Block b = {};
    b.usable = false;
    double axis[3] = { 0, 0, 0 }, centre[3] = { 0, 0, 0 };
    double min_len = 1e30;
    // Least-squares meeting point of the normal lines: the centre of
    // curvature of a round part, from which every plane lies far.
    double a[3][3] = { { 0 } }, rhs[3] = { 0, 0, 0 };
    for (int i = first; i < first + count; ++i)
    {
        BspNode const &node = m_nodes[run.nodes[i]];
        double n[3] = { node.normal.x, node.normal.y, node.normal.z };
        double o[3] = { node.origin.x, node.origin.y, node.origin.z };
        double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len == 0)
            return b;
        min_len = std::min(min_len, len);
        for (int k = 0; k < 3; ++k)
        {
            n[k] /= len;
            axis[k] += n[k];
            centre[k] += o[k] / count;
        }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                double m = (r == c ? 1.0 : 0.0) - n[r] * n[c];
                a[r][c] += m;
                rhs[r] += m * o[c];
            }
    }
    double alen = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (alen < 1e-9)
        return b;
    for (double &x : axis)
        x /= alen;

    double cos_spread = 1.0, radius = 0.0;
    for (int i = first; i < first + count; ++i)
    {
        BspNode const &node = m_nodes[run.nodes[i]];
        double n[3] = { node.normal.x, node.normal.y, node.normal.z };
        double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        cos_spread = std::min(cos_spread, (n[0] * axis[0] + n[1] * axis[1] + n[2] * axis[2]) / len);
        double d[3] = { node.origin.x - centre[0], node.origin.y - centre[1],
                        node.origin.z - centre[2] };
        radius = std::max(radius, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    }
    if (cos_spread < 0.05)
        return b;
    cos_spread -= 1e-9;

    // Candidate apexes: the meeting point, and points behind the centre.
    double cand[4][3];
    int ncand = 0;
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                 a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (std::fabs(det) > 1e-12 * count * count * count)
    {
        for (int k = 0; k < 3; ++k)
        {
            double m[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    m[r][c] = c == k ? rhs[r] : a[r][c];
            cand[ncand][k] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                              m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
                             det;
        }
        ++ncand;
    }
    for (double depth : { 1.0, 4.0 })
    {
        for (int k = 0; k < 3; ++k)
            cand[ncand][k] = centre[k] - axis[k] * (radius + 1e-6) * depth;
        ++ncand;
    }

    // Keep the candidate deepest behind its nearest plane, relative to how
    // far it sits from the block.
    double best_score = 0;
    for (int c = 0; c < ncand; ++c)
    {
        double depth = 1e30, reach = 0;
        for (int i = first; i < first + count; ++i)
        {
            BspNode const &node = m_nodes[run.nodes[i]];
            double n[3] = { node.normal.x, node.normal.y, node.normal.z };
            double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            double d[3] = { cand[c][0] - node.origin.x, cand[c][1] - node.origin.y,
                            cand[c][2] - node.origin.z };
            depth = std::min(depth, -(d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) / len);
            reach = std::max(reach, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        }
        if (depth <= 0)
            continue;
        double score = depth / (reach + 1e-9);
        if (score > best_score)
        {
            best_score = score;
            for (int k = 0; k < 3; ++k)
            {
                b.apex[k] = cand[c][k];
                b.axis[k] = axis[k];
            }
            b.depth = depth * (1 - 1e-9);
            b.reach = reach * (1 + 1e-9);
        }
    }
    if (best_score <= 0 || b.depth <= 0)
        return b;
    b.cos_spread = cos_spread;
    b.sin_spread = std::sqrt(std::max(0.0, 1 - cos_spread * cos_spread)) + 1e-9;
    b.inv_min_normal = 1.0 / (min_len * (1 - 1e-9));
    b.usable = true;
    return b;
}

// A point p is behind plane j (ClassifyPoint 0) when
// dot(p - o_j, n_j) < -eps |p - o_j|. With w = p - apex, the normals within
// the cone give dot(w, n^_j) <= |w| cos(max(angle(w, axis) - spread, 0)),
// and dot(apex - o_j, n^_j) <= -depth; |p - o_j| <= |w| + reach. The margin
// covers float rounding in ClassifyPoint and keeps the points off the
// origins. Every point within radius of p moves each of those by at most
// radius, so taking it off the limit clears the whole ball.
bool BspTree::BallBehind(Block const &b, double const p[3], double radius)
{
    double const slack = (CSG_EPSILON + 1e-5) * b.inv_min_normal;
    double w[3] = { p[0] - b.apex[0], p[1] - b.apex[1], p[2] - b.apex[2] };
    double l2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    double h = w[0] * b.axis[0] + w[1] * b.axis[1] + w[2] * b.axis[2];
    double l = std::sqrt(l2);
    double limit = b.depth - 2.0 * CSG_EPSILON - slack * (l + b.reach + radius) - radius;
    // top >= h cos(spread) whatever the rest, so this often settles it.
    if (h * b.cos_spread >= limit)
        return false;
    double top = h >= l * b.cos_spread
                     ? l
                     : h * b.cos_spread + std::sqrt(std::max(0.0, l2 - h * h)) * b.sin_spread;
    return top < limit;
}

bool BspTree::Behind(Block const &b, Ball const *ball, vec3 const *points, int count, int &tested)
{
    tested = 0;
    // Most blocks a triangle passes are far from it: one test for the ball
    // around its corners instead of three.
    if (ball)
    {
        ++tested;
        if (BallBehind(b, ball->centre, ball->radius))
            return true;
    }
    for (int i = 0; i < count; ++i)
    {
        ++tested;
        double const p[3] = { points[i].x, points[i].y, points[i].z };
        if (!BallBehind(b, p, 0.0))
            return false;
    }
    return true;
}

BspTree::Ball BspTree::BallAround(vec3 const *points, int count)
{
    Ball ball = { { 0, 0, 0 }, 0 };
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            ball.centre[k] += (double)points[i][k] / count;
    double r2 = 0;
    for (int i = 0; i < count; ++i)
    {
        double d[3] = { points[i].x - ball.centre[0], points[i].y - ball.centre[1],
                        points[i].z - ball.centre[2] };
        r2 = std::max(r2, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    // Larger by far more than the rounding of the centre and distances.
    ball.radius =
        std::sqrt(r2) * (1 + 1e-9) +
        1e-12 * (std::fabs(ball.centre[0]) + std::fabs(ball.centre[1]) + std::fabs(ball.centre[2]));
    return ball;
}

int BspTree::SkipBehind(int node, vec3 const *points, int count) const
{
    if (!m_skip_blocks)
        return node;
    // Three walks in four stand where no block starts: settle those before
    // reading anything of the run.
    RunPlace const at = m_run_place[node];
    int place = at.place;
    if (place & 3)
        return node;
    Run const &run = m_runs[at.run];
    int const length = (int)run.nodes.size();
    if (length < 4)
        return node;
    Ball ball;
    bool have_ball = false;
    for (;;)
    {
        // Blocks of level l start where place is a multiple of 4^(l+1).
        int passed = 0;
        int const top = place ? std::min(LEVELS - 1, __builtin_ctz(place) / 2 - 1) : LEVELS - 1;
        for (int l = top; l >= 0 && !passed; --l)
        {
            int const shift = 2 * (l + 1), size = 1 << shift;
            if (place + size > length)
                continue;
            Block const &b = run.blocks[l][place >> shift];
            if (!b.usable)
                continue;
            if (count > 1 && !have_ball)
            {
                ball = BallAround(points, count);
                have_ball = true;
                Spend(1);
            }
            int tested = 0;
            if (Behind(b, have_ball ? &ball : nullptr, points, count, tested))
                passed = size;
            Spend(tested);
        }
        if (!passed)
            return run.nodes[place];
        if (place + passed >= length)
            return run.nodes[length - 1]; // the end of the run decides
        place += passed;
    }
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
}

BspTree::Box BspTree::BoxOf(vec3 const *p, int count)
{
    Box b{ p[0], p[0] };
    for (int i = 1; i < count; ++i)
        for (int k = 0; k < 3; ++k)
        {
            b.lo[k] = std::min(b.lo[k], p[i][k]);
            b.hi[k] = std::max(b.hi[k], p[i][k]);
        }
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
    Box const none{ vec3(INFINITY), vec3(-INFINITY) };
    m_own_box.assign(count, none);
    m_subtree_box.assign(count, none);
    for (int n = 0; n < count; ++n)
        for (BspTriangle const &t : m_nodes[n].triangles)
        {
            Box b = BoxOf(t.p, 3);
            b.lo = b.lo - vec3(grow);
            b.hi = b.hi + vec3(grow);
            Box &own = m_own_box[n];
            for (int k = 0; k < 3; ++k)
            {
                own.lo[k] = std::min(own.lo[k], b.lo[k]);
                own.hi[k] = std::max(own.hi[k], b.hi[k]);
            }
        }
    // Children come after their parents.
    for (int n = count - 1; n >= 0; --n)
    {
        Box &sub = m_subtree_box[n];
        for (int k = 0; k < 3; ++k)
        {
            sub.lo[k] = std::min(sub.lo[k], m_own_box[n].lo[k]);
            sub.hi[k] = std::max(sub.hi[k], m_own_box[n].hi[k]);
        }
        int const parent = m_nodes[n].parent;
        if (parent < 0)
            continue;
        Box &up = m_subtree_box[parent];
        for (int k = 0; k < 3; ++k)
        {
            up.lo[k] = std::min(up.lo[k], sub.lo[k]);
            up.hi[k] = std::max(up.hi[k], sub.hi[k]);
        }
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

void BspTree::AddTriangle(int id, vec3 p0, vec3 p1, vec3 p2)
{
    // A triangle this thin has no usable plane: every point would test as
    // lying on it, and each later triangle would stop at its node.
    if (length(PlaneNormal(p0, p1, p2)) < CSG_EPSILON || Exhausted())
        return;
    m_walks.clear();

    if (!m_bounds_given)
    {
        if (m_nodes.Count() == 0)
            m_lo = m_hi = p0;
        for (vec3 p : { p0, p1, p2 })
            for (int k = 0; k < 3; ++k)
            {
                m_lo[k] = std::min(m_lo[k], p[k]);
                m_hi[k] = std::max(m_hi[k], p[k]);
            }
    }

    if (m_nodes.Count() == 0)
    {
        NewNode(-1, 0, id, p0, p1, p2);
        return;
    }

    Array<WorkItem> stack;
    Array<PendingLeaf> leaves;
    stack.Push(WorkItem{ 0, { p0, p1, p2 } });

    // Sends a piece towards child[side] of node, or notes the empty slot.
    auto send = [&](int node, int side, vec3 a, vec3 b, vec3 c)
    {
        int child = m_planes[node].child[side];
        if (child < 0 && m_planes[node].wall && side == 0)
            return; // outside the walls
        if (child < 0)
            leaves.Push(PendingLeaf{ side, node });
        else
            stack.Push(WorkItem{ child, { a, b, c } });
    };

    while (stack.Count())
    {
        if (!Spend(COST_INSERT_STEP))
            return;
        WorkItem &item = stack.Last();
        item.node = SkipBehind(item.node, item.q, 3);
        int node = item.node;
        int side[3], back = 0, front = 0;
        for (int i = 0; i < 3; ++i)
        {
            side[i] = ClassifyPoint(node, item.q[i]);
            back += side[i] == 0;
            front += side[i] == 1;
        }

        if (!back && !front)
        {
            stack.Pop();
            if (m_planes[node].wall)
                continue; // on the box's face: outside what the tree covers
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
            int child = m_planes[node].child[s];
            if (child < 0)
            {
                stack.Pop();
                if (!m_planes[node].wall || s == 1)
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
        if (Exhausted())
            return;
        if (m_nodes[leaf.node].child[leaf.side] >= 0)
            continue;
        NewNode(leaf.node, leaf.side, id, p0, p1, p2);
    }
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

    int node = 0, result;
    for (;;)
    {
        Spend(COST_WALK);
        node = SkipBehind(node, &p, 1);
        int side = Side(m_planes[node], p);
        if (side < 0)
        {
            result = -1;
            break;
        }
        int child = m_planes[node].child[side];
        if (child < 0)
        {
            result = LeafSide(m_planes[node], side);
            break;
        }
        node = child;
    }
    m_walks.emplace(key, (int8_t)result);
    return result;
}

int BspTree::ClassifyPiece(vec3 p0, vec3 p1, vec3 p2) const
{
    vec3 const point[4] = { p0, p1, p2, (p0 + p1 + p2) * 0.33333334f };
    int first = -1, centre = -1;
    bool seen[2] = { false, false };
    for (vec3 const &p : point)
    {
        int side = WalkPoint(p);
        if (side < 0)
            continue;
        seen[side] = true;
        if (first < 0)
            first = side;
        centre = &p == point + 3 ? side : centre;
    }
    // Corners on both sides: the cuts left the piece across the surface
    // only where it touches it, at a corner or along an edge within the
    // tolerance. Its centre tells where it lies; only without one does it
    // count as inside.
    if (seen[0] && seen[1])
        return centre >= 0 ? centre : 0;
    if (first >= 0)
        return first;
    // Every walk met a plane the point lies on: a piece in a face plane of
    // the tree's mesh. Taking it as outside would keep both copies of
    // faces two meshes share and lose both where they should meet.
    return ClassifyInPlane(point[3], cross(p1 - p0, p2 - p0));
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

int BspTree::CutAgainst(vec3 p0, vec3 p1, vec3 p2, Array<CutVertex> &vertices,
                        Array<CutTriangle> &triangles) const
{
    ASSERT(vertices.Count() == 0 && triangles.Count() == 0);
    if (m_nodes.Count() == 0 || Exhausted())
        return -1;

    vertices.Push(CutVertex{ p0 });
    vertices.Push(CutVertex{ p1 });
    vertices.Push(CutVertex{ p2 });

    PrepareBoxes();
    Array<Piece> pieces;
    Piece first;
    first.nodes.Push(0);
    first.v[0] = 0, first.v[1] = 1, first.v[2] = 2;
    pieces.Push(std::move(first));

    auto output = [&](int32_t const v[3]) {
        triangles.Push(CutTriangle{ 1, { v[0], v[1], v[2] } });
    };

    // Nothing of the tree comes near the triangle: it cannot be cut, and
    // would end as one piece wherever it went.
    float margin = 1e-3f;
    for (int k = 0; k < 3; ++k)
        margin += 1e-3f * (m_hi[k] - m_lo[k]);
    bool apart = false;
    for (int k = 0; k < 3; ++k)
        apart = apart || std::max({ p0[k], p1[k], p2[k] }) < m_lo[k] - margin ||
                std::min({ p0[k], p1[k], p2[k] }) > m_hi[k] + margin;
    if (apart)
    {
        output(pieces.Last().v);
        pieces.Pop();
        if (m_far_side >= 0)
        {
            triangles.Last().cls = m_far_side;
            return 0;
        }
    }

    while (pieces.Count())
    {
        if (!Spend(COST_CUT_STEP))
            return -1;
        Piece &piece = pieces.Last();
        vec3 q[3];
        for (int i = 0; i < 3; ++i)
            q[i] = vertices[piece.v[i]].position;
        Box const piece_box = BoxOf(q, 3);
        if (!piece_box.Meets(m_subtree_box[piece.nodes.Last()]))
        {
            // Nothing below can cut it: this visit ends as at a leaf.
            if (piece.nodes.Count() == 1)
            {
                output(piece.v);
                pieces.Pop();
            }
            else
                piece.nodes.Pop();
            continue;
        }
        piece.nodes.Last() = SkipBehind(piece.nodes.Last(), q, 3);
        int node = piece.nodes.Last();
        BspNode const &n = m_nodes[node]; // its triangles, when the piece meets its plane
        Plane const &plane = m_planes[node];
        int side[3], back = 0, front = 0;
        for (int i = 0; i < 3; ++i)
        {
            side[i] = ClassifyPoint(node, q[i]);
            back += side[i] == 0;
            front += side[i] == 1;
        }

        bool const in_plane = !back && !front;
        if (!in_plane && (!back || !front))
        {
            int child = plane.child[front ? 1 : 0];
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

        // The first triangle of the node that the piece meets along a chord
        // crossing two of its edges. A meeting whose chord misses the edges
        // (a touch at a corner, or a chord too short to give its line) does
        // not count: the piece goes on uncut, so later planes can still cut
        // it, rather than being taken again here forever.
        vec3 cross_at[2];
        int edge[2];
        bool found = false;
        for (int t = 0; t < n.triangles.Count() && !in_plane && !found; ++t)
        {
            vec3 c0, c1;
            BspTriangle const &other = n.triangles[t];
            if (!piece_box.Meets(m_own_box[node]))
                break;
            Spend(COST_TRIANGLE_TEST);
            found =
                TriangleTriangleHit(q[0], q[1], q[2], other.p[0], other.p[1], other.p[2], c0, c1) &&
                ChordCrossings(q, c0, c1, cross_at, edge);
        }

        // A piece in the node's plane goes on like one that crosses it
        // without meeting its triangles: the planes below may still have to
        // cut it where the other mesh's face ends.
        if (!found)
        {
            if (plane.child[0] < 0 && plane.child[1] < 0 && piece.nodes.Count() == 1)
            {
                output(piece.v);
                pieces.Pop();
                continue;
            }
            piece.nodes.Pop();
            if (plane.child[1] >= 0)
                piece.nodes.Push(plane.child[1]);
            if (plane.child[0] >= 0)
                piece.nodes.Push(plane.child[0]);
            continue;
        }

        Piece cur = pieces.Pop();
        int32_t nv[2];
        for (int j = 0; j < 2; ++j)
        {
            nv[j] = -1;
            for (int i = 0; i < 3 && nv[j] < 0; ++i)
                if (length(cross_at[j] - q[i]) < CSG_EPSILON)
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
                output(t.v);
                continue;
            }
            int child = plane.child[t.side];
            if (child < 0 && cur.nodes.Count() == 1)
            {
                output(t.v);
                continue;
            }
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

} // namespace ruk
