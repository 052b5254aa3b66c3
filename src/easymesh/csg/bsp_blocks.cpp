// The cone bounds that let walks pass whole blocks of a run of back
// children in one test (see BspTree::Block).

#include <algorithm>
#include <cmath>

#include "easymesh/csg/bsp_tree.h"
#include "easymesh/csg/intersect.h"

namespace ruk
{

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

} // namespace ruk
