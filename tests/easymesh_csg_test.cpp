#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "easymesh/csg/bsp_tree.h"
#include "easymesh/csg/intersect.h"
#include "easymesh/csg/predicates.h"
#include "easymesh/easymesh.h"
#include "easymesh/mesh_stats.h"
#include "platform/rand.h"
#include "support/death.h"
#include "support/log_capture.h"
#include "support/mesh_checks.h"

using namespace ruk;
using ruk_test::ClosedSolid;
using ruk_test::Describe;
using ruk_test::IndicesInRange;

namespace
{

struct Box
{
    vec3 lo, hi;

    // Strictly inside, by more than margin (a negative margin: near or in).
    bool Inside(vec3 p, float margin) const
    {
        for (int k = 0; k < 3; ++k)
            if (p[k] <= lo[k] + margin || p[k] >= hi[k] - margin)
                return false;
        return true;
    }
};

vec3 Centroid(EasyMesh const &mesh, int o)
{
    vec3 c(0.f);
    for (int k = 0; k < 3; ++k)
        c += mesh.Vertices()[mesh.Indices()[o + k]].position;
    return c * (1.f / 3.f);
}

std::vector<int> IndexList(EasyMesh const &mesh, int first = 0)
{
    std::vector<int> out;
    for (int i = first; i < mesh.IndexCount(); ++i)
        out.push_back(mesh.Indices()[i]);
    return out;
}

// "[" A "[" B op "]" "]" with A and B as mesh commands.
std::string Script(char const *a, char const *b, char const *op)
{
    return std::string("[") + a + " [" + b + " " + op + "]]";
}

double Volume(char const *commands)
{
    EasyMesh mesh;
    EXPECT_TRUE(mesh.Compile(commands));
    return EnclosedVolume(mesh);
}

double CsgVolume(char const *a, char const *b, char const *op)
{
    EasyMesh mesh;
    EXPECT_TRUE(mesh.Compile(Script(a, b, op).c_str()));
    EXPECT_TRUE(IndicesInRange(mesh));
    return EnclosedVolume(mesh);
}

} // namespace

TEST(CsgGeometry, SegmentPlaneHit)
{
    vec3 hit;
    EXPECT_TRUE(SegmentPlaneHit(vec3(0, -1, 0), vec3(0, 3, 0), vec3(0), vec3(0, 1, 0), hit));
    EXPECT_EQ(hit, vec3(0, 0, 0));
    EXPECT_FALSE(SegmentPlaneHit(vec3(0, 1, 0), vec3(0, 3, 0), vec3(0), vec3(0, 1, 0), hit));
    EXPECT_FALSE(SegmentPlaneHit(vec3(0, 1, 0), vec3(4, 1, 0), vec3(0), vec3(0, 1, 0), hit));
    // An end on the plane still counts.
    EXPECT_TRUE(SegmentPlaneHit(vec3(0, 0, 0), vec3(0, 2, 0), vec3(0), vec3(0, 1, 0), hit));
    EXPECT_EQ(hit, vec3(0, 0, 0));
    // The parameter carries the squared length of the normal.
    EXPECT_TRUE(SegmentPlaneHit(vec3(0, -1, 0), vec3(0, 1, 0), vec3(0), vec3(0, 0.5f, 0), hit));
    EXPECT_FLOAT_EQ(hit.y, -0.75f);
}

TEST(CsgGeometry, RayTriangleHit)
{
    vec3 const t0(0, 0, 0), t1(1, 0, 0), t2(0, 1, 0);
    vec3 hit;
    EXPECT_TRUE(RayTriangleHit(vec3(0.25f, 0.25f, 5), vec3(0, 0, -1), t0, t1, t2, hit));
    EXPECT_NEAR(length(hit - vec3(0.25f, 0.25f, 0)), 0.f, 1e-6f);
    // No far end: a short direction still reaches.
    EXPECT_TRUE(RayTriangleHit(vec3(0.25f, 0.25f, 5), vec3(0, 0, -0.01f), t0, t1, t2, hit));
    EXPECT_FALSE(RayTriangleHit(vec3(0.25f, 0.25f, 5), vec3(0, 0, 1), t0, t1, t2, hit));
    EXPECT_FALSE(RayTriangleHit(vec3(0.8f, 0.8f, 5), vec3(0, 0, -1), t0, t1, t2, hit));
    EXPECT_FALSE(RayTriangleHit(vec3(0.25f, 0.25f, 5), vec3(1, 0, 0), t0, t1, t2, hit));
}

TEST(CsgGeometry, TriangleTriangleHit)
{
    vec3 c0, c1;
    // A vertical triangle through the middle of a horizontal one.
    EXPECT_TRUE(TriangleTriangleHit(vec3(-1, 0, -1), vec3(2, 0, -1), vec3(-1, 0, 2), vec3(0, -1, 0),
                                    vec3(0, 1, 0), vec3(0, 0, 0.5f), c0, c1));
    EXPECT_NEAR(c0.y, 0.f, 1e-6f);
    EXPECT_NEAR(c1.y, 0.f, 1e-6f);
    EXPECT_NEAR(length(c0 - c1), 0.5f, 1e-5f);
    // Parallel planes never meet.
    EXPECT_FALSE(TriangleTriangleHit(vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 0, -1), vec3(0, 1, 0),
                                     vec3(1, 1, 0), vec3(0, 1, -1), c0, c1));
    // Far apart, though the lines of their edges would meet the other.
    EXPECT_FALSE(TriangleTriangleHit(vec3(-1, 0, -1), vec3(1, 0, -1), vec3(-1, 0, 1), vec3(0, 5, 0),
                                     vec3(0, 7, 0), vec3(0, 5, 1), c0, c1));
}

TEST(CsgGeometry, SegmentSegmentHitCodes)
{
    struct Case
    {
        vec3 a0, a1, b0, b1;
        int code;
    } const cases[] = {
        { vec3(0, 0, 0), vec3(2, 0, 0), vec3(1, -1, 0), vec3(1, 1, 0), 1 }, // on both
        { vec3(0, 0, 0), vec3(2, 0, 0), vec3(1, 1, 0), vec3(1, 2, 0), 3 },  // edge only
        { vec3(0, 0, 0), vec3(2, 0, 0), vec3(3, -1, 0), vec3(3, 1, 0), 4 }, // chord only
        { vec3(0, 0, 0), vec3(2, 0, 0), vec3(3, 1, 0), vec3(3, 2, 0), 2 },  // neither
        { vec3(0, 0, 0), vec3(2, 0, 0), vec3(2, 1, 0), vec3(2, 2, 0), 3 },  // at an end
        { vec3(0, 0, 0), vec3(2, 0, 0), vec3(0, 1, 0), vec3(2, 1, 0), 0 },  // parallel
        { vec3(0, 0, 0), vec3(2, 0, 0), vec3(1, -1, 1), vec3(1, 1, 1), 0 }, // skew
    };
    for (Case const &c : cases)
    {
        vec3 hit;
        EXPECT_EQ(SegmentSegmentHit(c.a0, c.a1, c.b0, c.b1, hit), c.code)
            << Describe(c.b0) << " " << Describe(c.b1);
    }
}

TEST(CsgGeometry, ChordCrossings)
{
    vec3 const t[3] = { vec3(0, 0, 0), vec3(2, 0, 0), vec3(0, 2, 0) };
    vec3 hit[2];
    int edge[2];
    ASSERT_TRUE(ChordCrossings(t, vec3(1, -5, 0), vec3(1, 5, 0), hit, edge));
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[1], 1);
    EXPECT_NEAR(length(hit[0] - vec3(1, 0, 0)), 0.f, 1e-6f);
    EXPECT_NEAR(length(hit[1] - vec3(1, 1, 0)), 0.f, 1e-6f);
    // Through corner 0 and across the opposite edge: the corner once (on
    // edge 0), then the far crossing, not the corner again on edge 2.
    ASSERT_TRUE(ChordCrossings(t, vec3(-1, -1, 0), vec3(3, 3, 0), hit, edge));
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[1], 1);
    EXPECT_NEAR(length(hit[1] - vec3(1, 1, 0)), 0.f, 1e-6f);
    // Missing the triangle.
    EXPECT_FALSE(ChordCrossings(t, vec3(5, -5, 0), vec3(5, 5, 0), hit, edge));
}

// Apart only when an axis shows a gap wider than the margin: pairs that
// cross, touch or come within the margin never are.
TEST(CsgGeometry, TrianglesApart)
{
    vec3 const t[3] = { vec3(0, 0, 0), vec3(2, 0, 0), vec3(0, 2, 0) };
    struct Case
    {
        char const *what;
        vec3 u[3];
        float margin;
        bool apart;
    } const cases[] = {
        { "far off", { vec3(5, 5, 5), vec3(6, 5, 5), vec3(5, 6, 5) }, 1e-3f, true },
        { "crossing", { vec3(.5, .5, -1), vec3(.5, .5, 1), vec3(1, .2, 0) }, 1e-3f, false },
        { "parallel, 0.01 above",
          { vec3(0, 0, .01), vec3(2, 0, .01), vec3(0, 2, .01) },
          1e-3f,
          true },
        { "parallel, within the margin",
          { vec3(0, 0, .01), vec3(2, 0, .01), vec3(0, 2, .01) },
          .1f,
          false },
        { "sharing a corner", { vec3(2, 0, 0), vec3(3, 0, 1), vec3(3, 1, 0) }, 1e-3f, false },
        // Beyond the long edge, in the plane: only an edge cross shows it.
        { "beside the long edge",
          { vec3(1.1, 1.1, 0), vec3(2, 2, 0), vec3(1.1, 1.1, 1) },
          1e-3f,
          true },
        { "edges skew, 1e-4 apart",
          { vec3(1, -1, 1e-4), vec3(1, 1, 1e-4), vec3(1, 0, 1) },
          1e-3f,
          false },
    };
    for (Case const &c : cases)
    {
        EXPECT_EQ(TrianglesApart(t, c.u, c.margin), c.apart) << c.what;
        EXPECT_EQ(TrianglesApart(c.u, t, c.margin), c.apart) << c.what << ", swapped";
    }
}

// The orientation test is exact: against the sign computed in integers,
// for points exactly in the plane, one float step off it, and far off;
// with coordinates large enough that a double evaluation loses the sign,
// and the same points scaled down to tiny ones.
TEST(Predicates, Orient3dIsExact)
{
    auto pick = [](int n) { return (int64_t)(ruk::rand() % n); };
    int checked[3] = { 0, 0, 0 };
    for (int round = 0; round < 4000; ++round)
    {
        int64_t const range = round % 2 ? (1 << 21) : 64;
        int64_t q[4][3];
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                q[k][i] = pick(2 * range) - range;
        // Half the triangles are needles, c a step off the line through a
        // and b: the plane's normal is short and its sign hard to tell.
        if (round % 4 >= 2)
        {
            for (int i = 0; i < 3; ++i)
                q[2][i] = q[0][i] + 2 * (q[1][i] - q[0][i]);
            q[2][pick(3)] += 1;
        }
        // d = a + i (b - a) + j (c - a), in the plane, then nudged.
        int64_t const u = pick(5) - 2, w = pick(5) - 2;
        for (int i = 0; i < 3; ++i)
            q[3][i] = q[0][i] + u * (q[1][i] - q[0][i]) + w * (q[2][i] - q[0][i]);
        if (round % 3 == 1)
            q[3][pick(3)] += pick(2) ? 1 : -1;
        if (round % 3 == 2)
            q[3][pick(3)] += pick(2001) - 1000;
        bool fits = true;
        for (int i = 0; i < 3; ++i)
            fits = fits && q[3][i] > -(1 << 24) && q[3][i] < (1 << 24);
        if (!fits)
            continue;
        __int128 e1[3], e2[3], dd[3];
        for (int i = 0; i < 3; ++i)
        {
            e1[i] = q[1][i] - q[0][i];
            e2[i] = q[2][i] - q[0][i];
            dd[i] = q[3][i] - q[0][i];
        }
        __int128 const exact = (e1[1] * e2[2] - e1[2] * e2[1]) * dd[0] +
                               (e1[2] * e2[0] - e1[0] * e2[2]) * dd[1] +
                               (e1[0] * e2[1] - e1[1] * e2[0]) * dd[2];
        int const want = exact > 0 ? 1 : exact < 0 ? -1 : 0;
        ++checked[want + 1];
        for (float scale : { 1.f, 0x1p-40f })
        {
            vec3 p[4];
            for (int k = 0; k < 4; ++k)
                p[k] = vec3((float)q[k][0], (float)q[k][1], (float)q[k][2]) * scale;
            ASSERT_EQ(Orient3d(p[0], p[1], p[2], p[3]), want) << round;
            ASSERT_EQ(Orient3d(p[1], p[0], p[2], p[3]), -want) << round;
            ASSERT_EQ(Orient3d(p[1], p[2], p[0], p[3]), want) << round;
            ASSERT_EQ(Orient3dExact(p[0], p[1], p[2], p[3]), want) << round;
            ASSERT_EQ(Orient3dExact(p[2], p[1], p[0], p[3]), -want) << round;
        }
    }
    for (int c : checked)
        EXPECT_GT(c, 100); // each sign, in the plane too, was seen often

    // Points a few float steps from the plane x = y, far from the corners
    // that give it: the double evaluation alone gets some of these wrong.
    vec3 const b(12.1f, 12.1f, 0.f), c(24.3f, 24.3f, 0.f), e(12.1f, 12.1f, 1.3f);
    for (int i = -12; i <= 12; ++i)
        for (int j = -12; j <= 12; ++j)
        {
            vec3 const p(0.5f + i * 0x1p-24f, 0.5f + j * 0x1p-24f, 0.f);
            int const want = i > j ? 1 : i < j ? -1 : 0;
            ASSERT_EQ(Orient3d(b, c, e, p), want) << i << " " << j;
            ASSERT_EQ(Orient3dExact(b, c, e, p), want) << i << " " << j;
        }
    float const inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Orient3d(vec3(0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, inf)), 0);
}

TEST(BspTree, ClassifyPointTestsTheDirection)
{
    BspTree tree;
    // Right angle at the second corner: unit normal (0, 0, 1).
    tree.AddTriangle(0, vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0));
    EXPECT_EQ(tree.Node(0).normal, vec3(0, 0, 1));
    EXPECT_EQ(tree.ClassifyPoint(0, vec3(0, 0, 1)), 1);
    EXPECT_EQ(tree.ClassifyPoint(0, vec3(0, 0, -1)), 0);
    EXPECT_EQ(tree.ClassifyPoint(0, vec3(0, 0, 0.00005f)), -1); // at the origin
    // 100 away and 0.005 above: a small angle, so on the plane.
    EXPECT_EQ(tree.ClassifyPoint(0, vec3(100, 0, 0.005f)), -1);
    EXPECT_EQ(tree.ClassifyPoint(0, vec3(1, 0, 0.005f)), 1);
    EXPECT_EQ(tree.ClassifyPoint(1, vec3(0, 0, 1)), -1);
    EXPECT_EQ(tree.ClassifyPoint(-1, vec3(0, 0, 1)), -1);
}

TEST(BspTree, AddTriangleFillsTheSlotsItReaches)
{
    BspTree tree;
    tree.AddTriangle(0, vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0)); // plane z = 0
    tree.AddTriangle(3, vec3(5, 5, 0), vec3(6, 5, 0), vec3(6, 6, 0)); // same plane
    ASSERT_EQ(tree.NodeCount(), 1);
    ASSERT_EQ(tree.Node(0).triangles.Count(), 2);
    EXPECT_EQ(tree.Node(0).triangles[1].id, 3);

    // Behind only: one new back child.
    tree.AddTriangle(6, vec3(0, 0, -1), vec3(0, 1, -2), vec3(1, 0, -2));
    ASSERT_EQ(tree.NodeCount(), 2);
    EXPECT_EQ(tree.Node(0).child[0], 1);
    EXPECT_EQ(tree.Node(1).parent, 0);
    EXPECT_EQ(tree.Node(1).origin, vec3(0, 0, -1));

    // A corner on the root plane, the others on either side: all three
    // edges meet the plane; it reaches the empty front slot and the back
    // child's subtree.
    tree.AddTriangle(9, vec3(3, 0, 0), vec3(3, 1, 1), vec3(3, 1, -1));
    EXPECT_GE(tree.Node(0).child[1], 0);
    // Straddling with no corner on the plane: both sides again.
    tree.AddTriangle(12, vec3(-3, 0, 1), vec3(-3, 0, -1), vec3(-3, 1, 1));
    for (int n = 0; n < tree.NodeCount(); ++n)
    {
        BspNode const &node = tree.Node(n);
        for (int s = 0; s < 2; ++s)
        {
            if (node.child[s] >= 0)
            {
                EXPECT_EQ(tree.Node(node.child[s]).parent, n);
            }
        }
    }
}

TEST(BspTree, DegenerateTrianglesAreNoPlanes)
{
    BspTree tree;
    tree.AddTriangle(0, vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0));
    EXPECT_EQ(tree.NodeCount(), 0);
    Array<CutVertex> v;
    Array<CutTriangle> t;
    EXPECT_EQ(tree.CutAgainst(vec3(0), vec3(1, 0, 0), vec3(0, 1, 0), v, t), -1);
    EXPECT_EQ(v.Count(), 0);
    EXPECT_EQ(t.Count(), 0);
}

TEST(BspTree, CutAgainstABox)
{
    EasyMesh box;
    box.AppendBox(vec3(1));
    BspTree tree;
    for (int o = 0; o < box.IndexCount(); o += 3)
        tree.AddTriangle(o, box.Vertices()[box.Indices()[o]].position,
                         box.Vertices()[box.Indices()[o + 1]].position,
                         box.Vertices()[box.Indices()[o + 2]].position);
    EXPECT_EQ(tree.WalkPoint(vec3(0.1f, 0.2f, 0.3f)), 0);
    EXPECT_EQ(tree.WalkPoint(vec3(2, 0, 0)), 1);

    Array<CutVertex> v;
    Array<CutTriangle> t;
    // Inside, uncut.
    EXPECT_EQ(tree.CutAgainst(vec3(0, 0, 0), vec3(0.1f, 0, 0), vec3(0, 0.1f, 0), v, t), 0);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t[0].cls, 0);
    // Through the face x = 0.5: pieces on both sides, new corners on the face.
    v.Clear();
    t.Clear();
    EXPECT_EQ(tree.CutAgainst(vec3(0, 0, 0.1f), vec3(1, 0, 0.1f), vec3(0, 0.2f, 0.1f), v, t), 1);
    int inside = 0, outside = 0;
    for (CutTriangle const &p : t)
        (p.cls == 0 ? inside : outside) += 1;
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
    for (int k = 3; k < v.Count(); ++k)
    {
        EXPECT_NEAR(v[k].position.x, 0.5f, 1e-5f);
        CutVertex const &a = v[v[k].source_a], &b = v[v[k].source_b];
        vec3 on_edge = a.position + (b.position - a.position) * v[k].weight;
        EXPECT_NEAR(length(on_edge - v[k].position), 0.f, 1e-5f);
    }
}

// Overlapping unit boxes, the second moved by half its size: what survives
// lies where the operation says, and it encloses the exact volume.
TEST(Csg, OverlappingBoxesKeepTheRightPartsAndVolume)
{
    Box const a = { vec3(-0.5f), vec3(0.5f) }, b = { vec3(0.f), vec3(1.f) };
    struct Case
    {
        char const *op;
        double volume;
    } const cases[] = {
        { "csgu", 1.875 }, { "csgs", 0.875 }, { "csga", 0.125 }, { "csgx", 1.75 }, { "csgsl", 0 },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.op);
        EasyMesh mesh;
        ASSERT_TRUE(mesh.Compile(Script("ab 1 1 1", "ab 1 1 1 t .5 .5 .5", c.op).c_str()));
        ASSERT_TRUE(IndicesInRange(mesh));
        std::string op = c.op;
        for (int o = 0; o < mesh.IndexCount(); o += 3)
        {
            vec3 p = Centroid(mesh, o);
            bool in_a = a.Inside(p, 1e-3f), in_b = b.Inside(p, 1e-3f);
            bool near_a = a.Inside(p, -1e-3f), near_b = b.Inside(p, -1e-3f);
            bool where;
            if (op == "csgu")
                where = !in_a && !in_b;
            else if (op == "csgs")
                where = near_a && !in_b;
            else if (op == "csga")
                where = near_a && near_b;
            else if (op == "csgsl")
                where = near_a && !near_b; // only A's outside part
            else                           // Xor keeps outside parts and turns inside parts
                where = !(in_a && in_b);
            EXPECT_TRUE(where) << Describe(p);
        }
        if (op != "csgsl")
        {
            EXPECT_NEAR(EnclosedVolume(mesh), c.volume, 1e-5);
        }
    }
}

// For any two closed solids: union + intersection = A + B, and
// (A - B) + intersection = A. Checked on spheres and tilted boxes, where
// cuts fall anywhere on the triangles.
TEST(Csg, VolumesAddUp)
{
    struct Case
    {
        char const *a, *b;
    } const cases[] = {
        { "asph4 2", "asph4 2 t .5 .5 .5" },
        { "asph3 2", "asph5 1.5 t .2 -.3 .4" },
        { "ab 1 1 1", "ab 1 1 1 rx 30 ry 30 t .3 .2 .1" },
        { "ato12 1 3", "asph3 1.5 t 1.2 0.2 0" },
        { "ab 2 2 2", "asph3 1 t .9 .1 .2" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.b);
        double va = Volume(c.a), vb = Volume(c.b);
        double u = CsgVolume(c.a, c.b, "csgu"), s = CsgVolume(c.a, c.b, "csgs"),
               i = CsgVolume(c.a, c.b, "csga"), x = CsgVolume(c.a, c.b, "csgx");
        double tol = 1e-4 * (va + vb);
        EXPECT_NEAR(u + i, va + vb, tol);
        EXPECT_NEAR(s + i, va, tol);
        EXPECT_NEAR(x, u - i, tol);
        EXPECT_GT(i, tol);
        EXPECT_LT(i, std::min(va, vb));
    }
}

// The lens of two unit spheres 0.866 apart is pi (4 + d) (2 - d)^2 / 12;
// the geodesic spheres come within a few percent of it.
TEST(Csg, SphereLensIsNearTheExactVolume)
{
    double lens = CsgVolume("asph6 2", "asph6 2 t .5 .5 .5", "csga");
    double d = std::sqrt(0.75);
    EXPECT_NEAR(lens, 3.14159265 * (4 + d) * (2 - d) * (2 - d) / 12, 0.05);
}

TEST(Csg, DisjointBoxes)
{
    EasyMesh base;
    ASSERT_TRUE(base.Compile("ab 1 1 1 [ab 1 1 1 t 5 0 0]"));
    struct Case
    {
        char const *op;
        int triangles; // kept, of A's 12 and B's 12
    } const cases[] = {
        { "csgu", 24 }, { "csgs", 12 }, { "csgsl", 12 }, { "csga", 0 }, { "csgx", 24 },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.op);
        EasyMesh mesh;
        ASSERT_TRUE(mesh.Compile(Script("ab 1 1 1", "ab 1 1 1 t 5 0 0", c.op).c_str()));
        EXPECT_EQ(mesh.IndexCount(), c.triangles * 3);
        EXPECT_EQ(mesh.VertexCount(), 48); // nothing cut, nothing copied
        std::vector<int> kept = IndexList(base);
        kept.resize(c.triangles == 24 ? 72 : c.triangles == 12 ? 36 : 0);
        EXPECT_EQ(IndexList(mesh), kept);
        for (int v = 0; v < 48; ++v)
            EXPECT_EQ(mesh.Vertices()[v].normal, base.Vertices()[v].normal);
    }
}

// Xor turns the inside parts on vertices of their own: the vertices that
// outside triangles use keep their normals.
TEST(Csg, XorTurnsInsidePartsOnCopies)
{
    EasyMesh mesh;
    ASSERT_TRUE(mesh.Compile("[ab 1 1 1 [ab 1 1 1 t .5 .5 .5]]"));
    int const before = mesh.VertexCount();
    std::vector<vec3> normals;
    for (int v = 0; v < before; ++v)
        normals.push_back(mesh.Vertices()[v].normal);
    EasyMesh direct;
    ASSERT_TRUE(direct.Compile("[ab 1 1 1 [ab 1 1 1 t .5 .5 .5 csgx]]"));

    Box const a = { vec3(-0.5f), vec3(0.5f) }, b = { vec3(0.f), vec3(1.f) };
    std::vector<bool> turned_vertex(direct.VertexCount(), false),
        kept_vertex(direct.VertexCount(), false);
    int turned = 0;
    for (int o = 0; o < direct.IndexCount(); o += 3)
    {
        vec3 p = Centroid(direct, o);
        bool inside = a.Inside(p, -1e-3f) && b.Inside(p, -1e-3f);
        for (int k = 0; k < 3; ++k)
            (inside ? turned_vertex : kept_vertex)[direct.Indices()[o + k]] = true;
        turned += inside;
        if (inside) // faces into the part both boxes share
        {
            EXPECT_LT(dot(ruk_test::FaceNormal(direct, o / 3), p - vec3(0.25f)), 0.f);
        }
    }
    EXPECT_GT(turned, 0);
    for (int v = 0; v < direct.VertexCount(); ++v)
        EXPECT_FALSE(turned_vertex[v] && kept_vertex[v]) << v;
    for (int v = 0; v < before; ++v)
        EXPECT_EQ(direct.Vertices()[v].normal, normals[v]) << v;
}

// A B wholly inside A under Substract: every triangle of B is turned in
// place (second and third index swapped) and gets its fresh face normal.
TEST(Csg, SubstractTurnsInsideTrianglesOfB)
{
    EasyMesh before, after;
    ASSERT_TRUE(before.Compile("[ab 1 1 1 [ab .5 .5 .5]]"));
    ASSERT_TRUE(after.Compile("[ab 1 1 1 [ab .5 .5 .5 csgs]]"));
    ASSERT_EQ(after.IndexCount(), before.IndexCount());
    EXPECT_EQ(after.VertexCount(), before.VertexCount());
    for (int o = 36; o < before.IndexCount(); o += 3)
    {
        EXPECT_EQ(after.Indices()[o], before.Indices()[o]);
        EXPECT_EQ(after.Indices()[o + 1], before.Indices()[o + 2]);
        EXPECT_EQ(after.Indices()[o + 2], before.Indices()[o + 1]);
        vec3 n = normalize(ruk_test::FaceNormal(after, o / 3));
        EXPECT_EQ(after.Vertices()[after.Indices()[o + 2]].normal, n);
        EXPECT_LT(dot(n, Centroid(after, o)), 0.f); // faces into the hole
    }
    EXPECT_NEAR(EnclosedVolume(after), 1 - 0.125, 1e-6);
}

TEST(Csg, SubstractLossDropsAllOfB)
{
    EasyMesh mesh;
    ASSERT_TRUE(mesh.Compile("[ab 1 1 1 [ab .5 .5 .5 t .5 0 0 csgsl]]"));
    Box const b = { vec3(0.25f, -0.25f, -0.25f), vec3(0.75f, 0.25f, 0.25f) };
    EXPECT_GT(mesh.IndexCount(), 0);
    for (int o = 0; o < mesh.IndexCount(); o += 3)
    {
        vec3 p = Centroid(mesh, o);
        EXPECT_NEAR(std::max({ std::fabs(p.x), std::fabs(p.y), std::fabs(p.z) }), 0.5f, 1e-5f)
            << Describe(p);                               // on A's surface
        EXPECT_FALSE(b.Inside(p, -1e-4f)) << Describe(p); // not where B cut in
    }
    EXPECT_GT(UnpairedEdges(mesh), 0); // open where B was
}

TEST(Csg, OutsideAnyBracketOnlyMovesTheCursor)
{
    EasyMesh mesh;
    ASSERT_TRUE(mesh.Compile("ab 1 1 1 ab 1 1 1 t .5 .5 .5"));
    std::vector<int> indices = IndexList(mesh);
    int vertices = mesh.VertexCount();
    mesh.CsgUnion();
    EXPECT_EQ(IndexList(mesh), indices);
    EXPECT_EQ(mesh.VertexCount(), vertices);
    EXPECT_EQ(mesh.Cursor().vertex_start, vertices);
    EXPECT_EQ(mesh.Cursor().index_start, (int)indices.size());
}

TEST(Csg, CommandsAfterItInTheBracketSeeNothing)
{
    EasyMesh plain, moved;
    ASSERT_TRUE(plain.Compile("[ab 1 1 1 [ab 1 1 1 t .5 .5 .5 csgu]]"));
    ASSERT_TRUE(moved.Compile("[ab 1 1 1 [ab 1 1 1 t .5 .5 .5 csgu t 3 0 0]]"));
    ASSERT_EQ(moved.VertexCount(), plain.VertexCount());
    for (int v = 0; v < plain.VertexCount(); ++v)
        EXPECT_EQ(moved.Vertices()[v].position, plain.Vertices()[v].position);
    // After the brackets close, the enclosing range sees the result again.
    EasyMesh after;
    ASSERT_TRUE(after.Compile("[ab 1 1 1 [ab 1 1 1 t .5 .5 .5 csgu] t 3 0 0]"));
    EXPECT_EQ(after.Vertices()[0].position, plain.Vertices()[0].position + vec3(3, 0, 0));
}

TEST(Csg, ApiAndScriptAgree)
{
    EasyMesh scripted, direct;
    ASSERT_TRUE(scripted.Compile("[asph3 2 [ab 1 1 1 t .5 .5 .5 csgs]]"));
    direct.MeshOpen();
    direct.AppendSphere(3, 2);
    direct.MeshOpen();
    direct.AppendBox(vec3(1));
    direct.Translate(vec3(0.5f));
    direct.CsgSubstract();
    EXPECT_EQ(direct.Cursor().index_start, direct.IndexCount());
    direct.MeshClose();
    direct.MeshClose();
    EXPECT_EQ(IndexList(scripted), IndexList(direct));
    ASSERT_EQ(scripted.VertexCount(), direct.VertexCount());
}

TEST(Csg, PassingTheVertexLimitChangesNothing)
{
    EasyMesh mesh;
    // Two overlapping boxes in a mesh all but full: their cut pieces do not fit.
    for (int v = 0; v < EasyMesh::MaxVertices - 50; ++v)
        mesh.PushVertex(vec3(0));
    mesh.MeshOpen();
    mesh.AppendBox(vec3(1));
    mesh.MeshOpen();
    mesh.AppendBox(vec3(1));
    mesh.Translate(vec3(0.5f));
    ASSERT_FALSE(mesh.HasFailed());
    std::vector<int> indices = IndexList(mesh);
    int vertices = mesh.VertexCount();
    ruk_test::CaptureLog();
    mesh.CsgUnion();
    std::string log = ruk_test::GetCapturedLog();
    EXPECT_TRUE(mesh.HasFailed());
    EXPECT_NE(log.find("constructive solid geometry"), std::string::npos) << log;
    EXPECT_EQ(mesh.VertexCount(), vertices);
    EXPECT_EQ(IndexList(mesh), indices);
}

// Closed operands whose pieces cannot fit in one mesh meet the vertex
// limit, not the budget: the cutting stops as soon as the pieces it made
// pass the room left, and the mesh stays as it was.
TEST(Csg, PiecesThatCannotFitMeetTheVertexLimitFirst)
{
    EasyMesh operands, mesh;
    ASSERT_TRUE(operands.Compile("[asph16 2 [asph16 2 ry 3]]"));
    ruk_test::CaptureLog();
    EXPECT_FALSE(mesh.Compile("[asph16 2 [asph16 2 ry 3 csgu]]"));
    std::string const log = ruk_test::GetCapturedLog();
    EXPECT_NE(log.find("constructive solid geometry needs"), std::string::npos) << log;
    EXPECT_EQ(log.find("gave up"), std::string::npos) << log;
    EXPECT_EQ(mesh.Failure(), MeshFailure::Limit);
    EXPECT_EQ(mesh.VertexCount(), operands.VertexCount());
    EXPECT_EQ(IndexList(mesh), IndexList(operands));
}

// Arbitrary placements, coplanar faces and shared corners included: every
// operation ends, and leaves a valid mesh inside the vertex limit.
TEST(Csg, ArbitraryPlacementsEnd)
{
    char const *const ops[] = { "csgu", "csgs", "csgsl", "csga", "csgx" };
    char const *const shapes[] = { "ab 1 1 1", "asph2 1.5", "ato6 .5 1.5", "ac 5 1 1 .5 0 0" };
    for (int round = 0; round < 40; ++round)
    {
        float step[6];
        for (float &s : step)
            s = (float)(ruk::rand() % 9 - 4) * 0.25f; // quarter steps: many coplanar cases
        char b[200];
        std::snprintf(b, sizeof b, "%s rx %g ry %g t %g %g %g", shapes[ruk::rand() % 4],
                      step[0] * 45.f, step[1] * 45.f, step[2], step[3], step[4]);
        char const *a = shapes[ruk::rand() % 4];
        for (char const *op : ops)
        {
            SCOPED_TRACE(Script(a, b, op));
            EasyMesh mesh;
            ASSERT_TRUE(mesh.Compile(Script(a, b, op).c_str()));
            EXPECT_TRUE(IndicesInRange(mesh));
        }
    }
}

// Passing whole blocks of a run must change nothing: the same tree, the
// same pieces, the same classes as walking node by node.
// A tree walled into a box classifies every point well inside the box as
// the tree of the whole closed mesh does, and every point outside as the
// far side, with a fraction of the nodes; a box no face reaches takes the
// class it is given.
TEST(BspTree, AConfinedTreeClassifiesAsTheWholeOne)
{
    struct Case
    {
        char const *mesh;
        vec3 lo, hi;
    } const cases[] = {
        { "ato 48 2 5", vec3(1.f, -1.f, -1.f), vec3(3.f, 1.f, 1.f) },
        { "ato 48 2 5", vec3(-.5f, -.6f, .5f), vec3(.5f, .6f, 1.6f) },
        { "asph8 2", vec3(-.3f, -.2f, .5f), vec3(.4f, .6f, 1.3f) },
        { "acg 12 10 5 5 20 20 5 5 0.1 0 s .4 .2 .4", vec3(-2.f, -2.f, -2.f), vec3(0.f, 0.f, 0.f) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.mesh);
        EasyMesh m;
        ASSERT_TRUE(m.Compile(c.mesh));
        auto corner = [&](int o, int k) { return m.Vertices()[m.Indices()[o + k]].position; };
        vec3 lo = corner(0, 0), hi = lo;
        for (int o = 0; o < m.IndexCount(); ++o)
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], m.Vertices()[m.Indices()[o]].position[k]);
                hi[k] = std::max(hi[k], m.Vertices()[m.Indices()[o]].position[k]);
            }
        BspTree whole, confined;
        confined.SetFarSide(1);
        confined.ConfineTo(c.lo, c.hi, lo, hi);
        for (int o = 0; o < m.IndexCount(); o += 3)
        {
            whole.AddTriangle(o, corner(o, 0), corner(o, 1), corner(o, 2));
            bool near = true;
            for (int k = 0; k < 3; ++k)
                near = near &&
                       std::max({ corner(o, 0)[k], corner(o, 1)[k], corner(o, 2)[k] }) >= c.lo[k] &&
                       std::min({ corner(o, 0)[k], corner(o, 1)[k], corner(o, 2)[k] }) <= c.hi[k];
            if (near)
                confined.AddTriangle(o, corner(o, 0), corner(o, 1), corner(o, 2));
        }
        EXPECT_TRUE(confined.HasFaces());
        EXPECT_LT(confined.NodeCount(), whole.NodeCount());
        int compared = 0;
        for (int i = 0; i < 2000; ++i)
        {
            vec3 t((ruk::rand() % 1000) / 1000.f, (ruk::rand() % 1000) / 1000.f,
                   (ruk::rand() % 1000) / 1000.f);
            vec3 p = c.lo + (c.hi - c.lo) * (t * 0.98f + vec3(0.01f));
            // A point can lie on a plane of one tree's walk and not of the
            // other's (-1, no side): only sides are compared.
            int const expected = whole.WalkPoint(p), got = confined.WalkPoint(p);
            if (expected < 0 || got < 0)
                continue;
            EXPECT_EQ(got, expected) << Describe(p);
            ++compared;
        }
        EXPECT_GT(compared, 1000);
        EXPECT_EQ(confined.WalkPoint(hi + vec3(1.f)), 1);
    }

    // No face inside: the box is wholly on one side.
    EasyMesh ball;
    ASSERT_TRUE(ball.Compile("asph8 2"));
    BspTree empty;
    empty.SetFarSide(1);
    empty.ConfineTo(vec3(-.1f), vec3(.1f), vec3(-1.f), vec3(1.f));
    for (int o = 0; o < ball.IndexCount(); o += 3)
    {
        vec3 p = ball.Vertices()[ball.Indices()[o]].position;
        if (std::fabs(p.x) < .1f && std::fabs(p.y) < .1f && std::fabs(p.z) < .1f)
            empty.AddTriangle(o, p, p, p);
    }
    EXPECT_FALSE(empty.HasFaces());
    empty.SetEmptyBoxSide(0);
    EXPECT_EQ(empty.WalkPoint(vec3(0.f)), 0);
    EXPECT_EQ(empty.WalkPoint(vec3(.5f)), 1);
}

TEST(BspTree, BlockSkipsGiveTheSameResults)
{
    char const *const pairs[][2] = {
        { "asph6 2", "asph6 2 t .5 .5 .5" },
        { "ato16 1 3", "asph4 1.5 rx 20 t 1.2 .2 0" },
        { "ab 1 1 1", "ab 1 1 1 rx 30 ry 30 t .3 .2 .1" },
        { "acap5 1 2", "ac 12 2 1 1.5 0 0 t .3 0 .2" },
    };
    for (auto const &pair : pairs)
    {
        SCOPED_TRACE(pair[1]);
        EasyMesh a, b;
        ASSERT_TRUE(a.Compile(pair[0]));
        ASSERT_TRUE(b.Compile(pair[1]));
        auto corner = [](EasyMesh const &m, int o, int k)
        { return m.Vertices()[m.Indices()[o + k]].position; };
        BspTree fast, slow(false);
        for (int o = 0; o < a.IndexCount(); o += 3)
        {
            fast.AddTriangle(o, corner(a, o, 0), corner(a, o, 1), corner(a, o, 2));
            slow.AddTriangle(o, corner(a, o, 0), corner(a, o, 1), corner(a, o, 2));
        }
        ASSERT_EQ(fast.NodeCount(), slow.NodeCount());
        for (int n = 0; n < fast.NodeCount(); ++n)
        {
            ASSERT_EQ(fast.Node(n).child[0], slow.Node(n).child[0]);
            ASSERT_EQ(fast.Node(n).child[1], slow.Node(n).child[1]);
            ASSERT_EQ(fast.Node(n).triangles.Count(), slow.Node(n).triangles.Count());
        }
        int cut = 0;
        for (int o = 0; o < b.IndexCount(); o += 3)
        {
            Array<CutVertex> fv, sv;
            Array<CutTriangle> ft, st;
            int r = fast.CutAgainst(corner(b, o, 0), corner(b, o, 1), corner(b, o, 2), fv, ft);
            ASSERT_EQ(r,
                      slow.CutAgainst(corner(b, o, 0), corner(b, o, 1), corner(b, o, 2), sv, st));
            cut += r == 1;
            ASSERT_EQ(fv.Count(), sv.Count());
            for (int k = 0; k < fv.Count(); ++k)
                ASSERT_EQ(fv[k].position, sv[k].position);
            ASSERT_EQ(ft.Count(), st.Count());
            for (int t = 0; t < ft.Count(); ++t)
            {
                ASSERT_EQ(ft[t].cls, st[t].cls);
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(ft[t].v[k], st[t].v[k]);
            }
        }
        EXPECT_GT(cut, 0);
        // Points all around, inside and out.
        for (int i = 0; i < 3000; ++i)
        {
            vec3 p((float)(ruk::rand() % 601 - 300) * 0.01f,
                   (float)(ruk::rand() % 601 - 300) * 0.01f,
                   (float)(ruk::rand() % 601 - 300) * 0.01f);
            ASSERT_EQ(fast.WalkPoint(p), slow.WalkPoint(p)) << Describe(p);
        }
        for (int v = 0; v < a.VertexCount(); ++v) // on the planes themselves
            ASSERT_EQ(fast.WalkPoint(a.Vertices()[v].position),
                      slow.WalkPoint(a.Vertices()[v].position));
    }
}

// Axis-aligned boxes on a quarter grid: faces that lie in one plane,
// boxes that touch, one inside the other, identical ones. Every operation
// must enclose exactly the volume set algebra gives.
TEST(Csg, BoxesSharingPlanesGiveExactVolumes)
{
    auto quarter = [](int lo, int hi) { return (float)(lo + ruk::rand() % (hi - lo + 1)) * 0.25f; };
    for (int round = 0; round < 60; ++round)
    {
        vec3 size_a(quarter(2, 6), quarter(2, 6), quarter(2, 6));
        vec3 size_b(quarter(2, 6), quarter(2, 6), quarter(2, 6));
        vec3 offset(quarter(-4, 4), quarter(-4, 4), quarter(-4, 4));
        if (round == 0)
            size_b = size_a, offset = vec3(0); // the same box twice
        double overlap = 1, va = 1, vb = 1;
        for (int k = 0; k < 3; ++k)
        {
            double lo = std::max(-size_a[k] * 0.5, offset[k] - size_b[k] * 0.5);
            double hi = std::min(size_a[k] * 0.5, offset[k] + size_b[k] * 0.5);
            overlap *= std::max(0.0, hi - lo);
            va *= size_a[k];
            vb *= size_b[k];
        }
        struct
        {
            CsgOperation op;
            double volume;
        } const cases[] = {
            { CsgOperation::Union, va + vb - overlap },
            { CsgOperation::Substract, va - overlap },
            { CsgOperation::And, overlap },
            { CsgOperation::Xor, va + vb - 2 * overlap },
        };
        for (auto const &c : cases)
        {
            EasyMesh mesh;
            mesh.MeshOpen();
            mesh.AppendBox(size_a);
            mesh.MeshOpen();
            mesh.AppendBox(size_b);
            mesh.Translate(offset);
            mesh.Csg(c.op);
            SCOPED_TRACE(Describe(size_a) + " " + Describe(size_b) + " at " + Describe(offset) +
                         " op " + std::to_string((int)c.op));
            ASSERT_TRUE(IndicesInRange(mesh));
            EXPECT_NEAR(EnclosedVolume(mesh), c.volume, 1e-4);
        }
    }
}

// Pieces lying in a face plane of the other operand: one copy of faces the
// two share stays in a union, faces that meet face to face go.
TEST(Csg, SharedAndTouchingFaces)
{
    struct Case
    {
        char const *b, *op;
        int triangles;
        double volume;
    } const cases[] = {
        { "ab 1 1 1", "csgu", 12, 1 }, // the same box: one copy
        { "ab 1 1 1", "csga", 12, 1 },
        { "ab 1 1 1", "csgs", 0, 0 },
        { "ab 1 1 1", "csgx", 0, 0 },
        { "ab 1 1 1 t 1 0 0", "csgu", 20, 2 }, // touching: the wall between goes
        { "ab 1 1 1 t 1 0 0", "csga", 0, 0 },
        { "ab 1 1 1 t 1 0 0", "csgs", 12, 1 },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(std::string(c.b) + " " + c.op);
        EasyMesh mesh;
        ASSERT_TRUE(mesh.Compile(Script("ab 1 1 1", c.b, c.op).c_str()));
        EXPECT_EQ(mesh.IndexCount() / 3, c.triangles);
        EXPECT_NEAR(EnclosedVolume(mesh), c.volume, 1e-6);
        EXPECT_EQ(UnpairedEdges(mesh), 0);
    }
}

// The same pair of spheres at a tenth of the size: the same cuts, a
// thousandth of the volume. Small triangles meet like large ones.
TEST(Csg, SizeDoesNotChangeTheCuts)
{
    double large = CsgVolume("asph6 2", "asph6 2 t .5 .5 .5", "csga");
    double small = CsgVolume("asph6 .2", "asph6 .2 t .05 .05 .05", "csga");
    EXPECT_NEAR(small * 1000, large, 1e-3 * large);
    double d = std::sqrt(0.75);
    EXPECT_NEAR(large, 3.14159265 * (4 + d) * (2 - d) * (2 - d) / 12, 0.05);
}

// Every piece of the result lies where the operation says, for convex
// shapes placed and turned anywhere (quarter steps too, so faces often share
// planes). Inside a convex mesh means behind all its face planes.
TEST(Csg, PiecesLieWhereTheOperationSays)
{
    struct Planes
    {
        std::vector<vec3> origin, normal;
        // Largest signed distance to a face plane: negative inside.
        float Depth(vec3 p) const
        {
            float d = -1e9f;
            for (size_t i = 0; i < origin.size(); ++i)
                d = std::max(d, dot(p - origin[i], normal[i]));
            return d;
        }
    };
    auto planes = [](EasyMesh const &m, int first, int end)
    {
        Planes out;
        for (int o = first; o < end; o += 3)
        {
            vec3 n = ruk_test::FaceNormal(m, o / 3);
            if (length(n) < 1e-9f)
                continue;
            out.origin.push_back(m.Vertices()[m.Indices()[o]].position);
            out.normal.push_back(normalize(n));
        }
        return out;
    };
    char const *const shapes[] = { "ab 1 1 1",  "asph3 1.5",   "asph5 1",
                                   "acap3 1 1", "ab .5 1 1.5", "afcb 1 1 1 .2" };
    auto pick = [](int n) { return ruk::rand() % n; };
    auto step = [&] { return pick(2) ? (pick(9) - 4) * 0.25f : (pick(1001) - 500) * 0.002f; };
    for (int round = 0; round < 80; ++round)
    {
        char b[200];
        std::snprintf(b, sizeof b, "%s rx %g ry %g t %g %g %g", shapes[pick(6)], step() * 45,
                      step() * 45, step(), step(), step());
        std::string a = shapes[pick(6)];
        EasyMesh source, alone;
        ASSERT_TRUE(source.Compile(("[" + a + " [" + b + "]]").c_str()));
        ASSERT_TRUE(alone.Compile(a.c_str()));
        Planes const in_a = planes(source, 0, alone.IndexCount());
        Planes const in_b = planes(source, alone.IndexCount(), source.IndexCount());
        for (char const *op : { "csgu", "csgs", "csga" })
        {
            SCOPED_TRACE(Script(a.c_str(), b, op));
            EasyMesh mesh;
            ASSERT_TRUE(mesh.Compile(Script(a.c_str(), b, op).c_str()));
            for (int o = 0; o < mesh.IndexCount(); o += 3)
            {
                vec3 p = Centroid(mesh, o);
                // Within the tolerance of the cuts, and the few thousandths
                // by which a piece the cuts left whole near a corner of the
                // other surface may cross it: stitching splits such a piece
                // (and covers the gap beside it) rather than leave it open.
                float da = in_a.Depth(p), db = in_b.Depth(p), e = 1e-2f;
                std::string name = op;
                bool where = name == "csgu"   ? da > -e && db > -e
                             : name == "csga" ? da < e && db < e
                                              : da < e && db > -e;
                EXPECT_TRUE(where) << "triangle " << o / 3 << " at " << Describe(p);
            }
        }
    }
}

TEST(BspTreeDeath, CutAgainstNeedsEmptyLists)
{
    BspTree tree;
    tree.AddTriangle(0, vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0));
    Array<CutVertex> vertices;
    Array<CutTriangle> triangles;
    vertices.Push(CutVertex{ vec3(0) });
    EXPECT_DEATH(tree.CutAgainst(vec3(0), vec3(1, 0, 0), vec3(0, 1, 0), vertices, triangles),
                 ruk_test::AssertLine("easymesh/csg/bsp_cut.cpp",
                                      "vertices.Count() == 0 && triangles.Count() == 0"));
}

TEST(Csg, OperandsThatShatterFailTheMeshInsteadOfRunningOn)
{
    // Self-crossing operands (solids merged without a boolean) break into
    // far more pieces than a mesh holds: the budget or the vertex limit
    // stops the operation and fails the mesh.
    for (char const *script :
         { "[asph16 2 [asph16 2 t .5 .5 .5] [asph16 2 t .2 .3 .4 [asph16 2 t .7 .1 .3] csgu]]" })
    {
        EasyMesh mesh;
        ruk_test::CaptureLog();
        EXPECT_FALSE(mesh.Compile(script)) << script;
        std::string log = ruk_test::GetCapturedLog();
        EXPECT_TRUE(log.find("ERROR: EasyMesh: constructive solid geometry gave up after") !=
                        std::string::npos ||
                    log.find("ERROR: EasyMesh: constructive solid geometry needs") !=
                        std::string::npos)
            << log;
        EXPECT_TRUE(mesh.HasFailed());
    }
    // A fuzzed script whose thin box once shattered the cutting of whole
    // trees: cut locally, it ends closed.
    EasyMesh thin;
    EXPECT_TRUE(thin.Compile(
        "[acap 4 0.5031 1.3 [t -0.2031 -0.6094 -1.969 rx 126.6 afcb 3.847 1.097 0.4562 0.05] "
        "csgu [t -1.094 1.297 -1.125 rz 112.5 s 2.644 1.847 1.441 ascb 3.347 1.3 0.6125 "
        "3.472] csga]"));
    EXPECT_TRUE(ClosedSolid(thin));
    // The largest pair of spheres whose pieces fit in one mesh stays inside
    // the budget.
    EasyMesh big;
    EXPECT_TRUE(big.Compile("[asph22 2[asph22 2 tx.5 ty.5 tz.5 csgu]]"));
    EXPECT_TRUE(IndicesInRange(big));
}

// The booleans of one script share one budget: two operations that each
// fit alone give up together, so that a script of many cannot run on.
TEST(Csg, TheBooleansOfAScriptShareOneBudget)
{
    // An operand that is not closed (a sphere with a square in it) is cut
    // along trees of whole operands: this one takes about three quarters
    // of the budget, and few vertices, so that two of them fit in one mesh.
    char const *const pair = "[asph14 2 [asph14 2 t .6 .6 .6 aq 1 0 csgu]]";
    EasyMesh again; // a later script has a budget of its own
    EXPECT_TRUE(again.Compile(pair));
    EXPECT_TRUE(again.Compile(pair));

    EasyMesh both;
    ruk_test::CaptureLog();
    EXPECT_FALSE(both.Compile((std::string(pair) + " " + pair).c_str()));
    std::string log = ruk_test::GetCapturedLog();
    EXPECT_NE(log.find("ERROR: EasyMesh: constructive solid geometry gave up after"),
              std::string::npos)
        << log;
    EXPECT_TRUE(IndicesInRange(both));
}

// With nothing on one side there is nothing to cut: the mesh stays as it
// was, however tangled the other side, and the operation succeeds.
TEST(Csg, AnEmptyOperandLeavesTheMeshAsItIs)
{
    struct
    {
        char const *before, *after; // the operation goes between
    } const cases[] = {
        { "asph6 2 ab 3 1 5", "" },
        { "ac40 2 1-1 0 1", "" },
        { "ab 1 1 1 splt 3 ab 1 1 1 ch 2 rj .1", "" },
        { "[asph4 1 [ab 1 1 1]", "]" }, // the operation after the inner bracket
    };
    for (auto const &c : cases)
        for (char const *op : { " csgu ", " csgs ", " csgsl ", " csga ", " csgx " })
        {
            std::string const script = std::string(c.before) + op + c.after;
            SCOPED_TRACE(script);
            EasyMesh plain, boolean;
            ASSERT_TRUE(plain.Compile((std::string(c.before) + " " + c.after).c_str()));
            EXPECT_TRUE(boolean.Compile(script.c_str()));
            ASSERT_EQ(boolean.VertexCount(), plain.VertexCount());
            ASSERT_EQ(boolean.IndexCount(), plain.IndexCount());
            for (int i = 0; i < plain.IndexCount(); ++i)
                ASSERT_EQ(boolean.Indices()[i], plain.Indices()[i]);
        }
}

// Closed operands give closed results, wound outwards, whose volumes agree
// with each other: the cuts of both sides meet, including where the
// operands nearly coincide or cross at a small angle. Smoothing such a
// result keeps it closed.
TEST(Csg, ClosedOperandsGiveClosedResults)
{
    struct Pair
    {
        char const *a, *b;
        // Surfaces a rounding step apart may still pinch: a few edges met
        // by two pairs of triangles, each pair closed.
        int runs;
    } const pairs[] = {
        { "ab 1 1 1", "ab 1 1 1 t .5 .5 .5", 1 },
        { "ab 1 1 1", "ab 1 1 1 ry 2 rx 1 t .3 .2 .1", 1 },
        { "asph3 1", "asph3 1 t .3 .2 .1", 1 },
        { "asph5 2", "asph5 2 t .002 .001 .0005", 2 },
        { "asph4 2", "asph4 2 ry 3", 1 },
        { "asph4 2", "ab 1 1 1 t .5 .5 .5", 1 },
        { "ato 16 2 5", "ab 2 1 1 tx 1.75", 1 },
        { "acap3 1 1", "ab 1 1 1 rx 22.5 ry -27.27 t -0.41 0.506 0.85", 1 },
        { "ac 12 2 1 1 0 0 1", "asph3 1.2 t .2 .9 0", 1 },
    };
    for (Pair const &pair : pairs)
    {
        double const a = Volume(pair.a), b = Volume(pair.b);
        double v[5];
        char const *const ops[] = { "csgu", "csgs", "csga", "csgx", "csgsl" };
        for (int op = 0; op < 5; ++op)
        {
            std::string const script = Script(pair.a, pair.b, ops[op]);
            SCOPED_TRACE(script);
            EasyMesh mesh;
            ASSERT_TRUE(mesh.Compile(script.c_str()));
            // Xor keeps both sides of the cut: two solids meet along it.
            // Subtracting with loss is open where B was, and wound like A.
            EXPECT_TRUE(ClosedSolid(mesh, 0, op == 3 ? 2 * pair.runs : pair.runs, op == 4));
            v[op] = EnclosedVolume(mesh);
            if (op == 4)
                continue;
            // Smoothing pulls close corners together: thin folds between
            // them go, and where two sheets still come to touch along an
            // edge it is met by two pairs (by three where xor already had
            // two).
            EasyMesh smooth;
            ASSERT_TRUE(smooth.Compile((script + " smth 1 1 1").c_str()));
            EXPECT_TRUE(ClosedSolid(smooth, 0, op == 3 ? 3 : 2));
        }
        SCOPED_TRACE(pair.b);
        double const e = 2e-3 * (a + b);
        EXPECT_NEAR(v[0], a + b - v[2], e); // union
        EXPECT_NEAR(v[1], a - v[2], e);     // subtraction
        EXPECT_NEAR(v[3], v[0] - v[2], e);  // xor
    }
}

// Spheres of a thousand triangles and more turned a degree or a few
// against each other, or moved a few thousandths, cross everywhere at a
// small angle: a piece's centre then often lies within the tolerance of a
// plane it crosses, and judging it as in that plane kept the surface
// doubled or holed there (the union of a turn of one degree gave up, of
// three stayed open). Where a small loop left open passes close to
// itself around a needle, its cover met an edge twice (the intersection
// of spheres turned a degree, the subtraction of four). The volumes agree
// with the union's and the intersection's.
TEST(Csg, SpheresTurnedALittleGiveClosedResults)
{
    struct Case
    {
        char const *a, *b, *op;
    } const cases[] = {
        { "asph7 2", "asph7 2 ry 1", "csgu" },
        { "asph7 2", "asph7 2 ry 3", "csgu" },
        { "asph7 2", "asph7 2 ry 5", "csga" },
        { "asph4 2", "asph4 2 ry 1", "csga" },
        { "asph5 2", "asph5 2 ry 4", "csgs" },
        { "asph7 2", "asph7 2 t .002 .001 .0005", "csgs" },
        // Once given up: turned about two axes, and a sphere of nine steps
        // whose stitch took most of the budget.
        { "asph7 2", "asph7 2 ry 1 rx 1", "csgu" },
        { "asph9 2", "asph9 2 ry 3", "csga" },
    };
    for (Case const &c : cases)
    {
        std::string const script = Script(c.a, c.b, c.op);
        SCOPED_TRACE(script);
        EasyMesh mesh, other;
        ASSERT_TRUE(mesh.Compile(script.c_str()));
        EXPECT_TRUE(ClosedSolid(mesh));
        char const op = c.op[3];
        ASSERT_TRUE(other.Compile(Script(c.a, c.b, op == 'a' ? "csgu" : "csga").c_str()));
        double const a = Volume(c.a), b = Volume(c.b), v = EnclosedVolume(other);
        double const want = op == 's' ? a - v : a + b - v;
        EXPECT_NEAR(EnclosedVolume(mesh), want, 2e-3 * (a + b));
    }
}

// Large closed operands that meet over a small region cost what that
// region does: a torus of 23,000 triangles with a box resting in its hole
// (touching its inner ring) or through its tube ends with closed results
// whose volumes agree, where a tree of the whole torus ran out of budget;
// and so do four boxes cut out of it in turn, each boolean on the result
// of the one before.
TEST(Csg, LargeOperandsMeetingLittleEndWithClosedResults)
{
    struct Case
    {
        char const *a, *b;
    } const cases[] = {
        { "ato 108 2 5", "ab 2 1 1" },
        { "ato 108 2 5", "ab 1 6 1 tx 1.75" },
        // Within the other's bounds, touching nothing: classified whole.
        { "asph7 2", "asph5 .5 t .2 .1 0" },
        { "ab 2 2 2", "asph5 .5 t .3 0 0" },
    };
    for (Case const &c : cases)
    {
        double const a = Volume(c.a), b = Volume(c.b);
        double v[3];
        char const *const ops[] = { "csgu", "csgs", "csga" };
        for (int op = 0; op < 3; ++op)
        {
            std::string const script = Script(c.a, c.b, ops[op]);
            SCOPED_TRACE(script);
            EasyMesh mesh;
            ruk_test::CaptureLog();
            // The log is taken back before the check: an assertion's message
            // is only built when it fails, and the capture must not outlive
            // the test.
            bool const compiled = mesh.Compile(script.c_str());
            std::string const log = ruk_test::GetCapturedLog();
            ASSERT_TRUE(compiled) << log;
            EXPECT_TRUE(ClosedSolid(mesh));
            v[op] = EnclosedVolume(mesh);
        }
        SCOPED_TRACE(c.b);
        double const e = 2e-3 * (a + b);
        EXPECT_NEAR(v[0], a + b - v[2], e);
        EXPECT_NEAR(v[1], a - v[2], e);
    }

    EasyMesh four;
    ASSERT_TRUE(four.Compile("[ato 108 2 5 [ab 1 6 1 tx 1.75 csgs][ab 1 6 1 tx -1.75 csgs]"
                             "[ab 1 6 1 tz 1.75 csgs][ab 1 6 1 tz -1.75 csgs]]"));
    EXPECT_TRUE(ClosedSolid(four));
    EXPECT_LT(EnclosedVolume(four), Volume("ato 108 2 5"));
}

// A cut vertex takes the colour blended along the edge it cuts: a cylinder
// red at the bottom and blue at the top, cut at half height, is purple
// there, whichever operation keeps the cut side.
TEST(Csg, CutVerticesBlendTheColoursOfTheirEdge)
{
    for (char const *op : { "csgu", "csgs", "csgsl", "csga", "csgx" })
    {
        SCOPED_TRACE(op);
        EasyMesh mesh;
        std::string const script =
            std::string("sc#f00 scb#00f [ac 12 2 1 1 0 0 1 [sc#0f0 ab 2 2 2 ty 1 ") + op + "]]";
        ASSERT_TRUE(mesh.Compile(script.c_str()));
        int checked = 0;
        for (int o = 0; o < mesh.IndexCount(); o += 3)
        {
            // Only the cylinder's side: upright faces about half a unit out.
            vec3 n = ruk_test::FaceNormal(mesh, o / 3), c = Centroid(mesh, o);
            float r = std::sqrt(c.x * c.x + c.z * c.z);
            if (std::fabs(n.y) > 0.1f * length(n) || r < 0.45f || r > 0.51f)
                continue;
            for (int k = 0; k < 3; ++k)
            {
                MeshVertex const &v = mesh.Vertices()[mesh.Indices()[o + k]];
                float t = (v.position.y + 1.f) * 0.5f; // 0 at the bottom, 1 at the top
                vec4 want(1.f - t, 0.f, t, 1.f);
                EXPECT_NEAR(length(v.color - want), 0.f, 2e-3f)
                    << "vertex at " << Describe(v.position) << " has colour "
                    << Describe(vec3(v.color.x, v.color.y, v.color.z));
                checked += std::fabs(v.position.y) < 1e-4f;
            }
        }
        EXPECT_GT(checked, 0); // the cut itself was seen
    }
}

// Of a face both operands have, facing the same way, the result keeps the
// first operand's copy: its colour shows where the two coincide.
TEST(Csg, SharedFacesKeepTheFirstOperandsCopy)
{
    struct Case
    {
        char const *b, *op;
    } const cases[] = {
        { "ab 1 1 1", "csgu" },
        { "ab 1 1 1", "csga" },
        { "ab 1 1 1 tx .5", "csgu" }, // the top, bottom, front and back halves shared
        { "ab 1 1 1 tx .5", "csga" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(std::string(c.b) + " " + c.op);
        EasyMesh mesh;
        std::string const script =
            std::string("[sc#f00 ab 1 1 1 [sc#00f ") + c.b + " " + c.op + "]]";
        ASSERT_TRUE(mesh.Compile(script.c_str()));
        int shared = 0;
        for (int o = 0; o < mesh.IndexCount(); o += 3)
        {
            vec3 p = Centroid(mesh, o);
            // Inside both boxes' spans on x: a face there lies on both.
            if (p.x < 0.f || p.x > 0.5f || std::fabs(std::fabs(p.y) - 0.5f) > 1e-4f)
                continue;
            ++shared;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(mesh.Vertices()[mesh.Indices()[o + k]].color, vec4(1, 0, 0, 1))
                    << "triangle at " << Describe(p);
        }
        EXPECT_GT(shared, 0);
    }
}

// Faces that touch, exactly or within the tolerance, meet as one wall that
// a union removes, at any size, also where the wall is shared in part:
// whether triangles lie apart is judged with a margin that keeps such
// touches in view.
TEST(Csg, TouchingFacesMeetAtAnySize)
{
    for (float size : { 1.f, 0.25f, 0.05f })
        for (float gap : { 0.f, 1e-6f, -1e-6f })
            for (float shift : { 0.f, 0.5f })
            {
                char script[200];
                std::snprintf(script, sizeof script,
                              "[ab %g %g %g [ab %g %g %g t %.9g %.9g 0 csgu]]", size, size, size,
                              size, size, size, size + gap, size * shift);
                SCOPED_TRACE(script);
                EasyMesh mesh;
                ASSERT_TRUE(mesh.Compile(script));
                if (shift == 0.f)
                {
                    EXPECT_EQ(mesh.IndexCount() / 3, 20); // two boxes of 12 less the wall's 4
                }
                EXPECT_TRUE(ClosedSolid(mesh));
                EXPECT_NEAR(EnclosedVolume(mesh), 2.0 * size * size * size,
                            1e-3 * size * size * size);
            }
}
