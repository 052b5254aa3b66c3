/*
 * Checks how triangles are split and smoothed, and how vertices lying at one place are grouped.
 * Small hand-built meshes pin exact positions and index order, while random points are compared
 * with a plain scan written out in the test. The smoothing tests lean on the splitting ones: zero
 * rounds must equal a plain split, and a twin mesh built by the same calls often serves as the
 * reference. Positions go into a table before its groups are read, since the order of adding
 * decides who leads. Both mesh operations work on the current bracket's range and add nothing when
 * the result would pass the vertex limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "easymesh/easymesh.h"
#include "easymesh/refine/shared_positions.h"
#include "platform/rand.h"
#include "support/log_capture.h"
#include "support/mesh_checks.h"

using namespace ruk;
using ruk_test::Describe;
using ruk_test::FaceNormal;
using ruk_test::IndicesInRange;

namespace
{

// Returns a copy, so a list taken before an operation can be compared with the mesh after it. The
// parameter first is an index offset.
std::vector<int> IndexList(EasyMesh const &mesh, int first = 0)
{
    std::vector<int> out;
    for (int i = first; i < mesh.IndexCount(); ++i)
        out.push_back(mesh.Indices()[i]);
    return out;
}

std::vector<int> ToVector(Array<int> const &a)
{
    return std::vector<int>(a.begin(), a.end());
}

vec3 Position(EasyMesh const &mesh, int v)
{
    return mesh.Vertices()[v].position;
}

// A right triangle in the plane y = 0 with legs of 2, so its midpoints fall on whole numbers, its
// area is 2 and its normal is +y. The last argument of PushTriangle is a base added to the three
// indices.
void OneTriangle(EasyMesh &mesh)
{
    mesh.PushVertex(vec3(0, 0, 0));
    mesh.PushVertex(vec3(2, 0, 0));
    mesh.PushVertex(vec3(0, 0, -2));
    mesh.PushTriangle(0, 1, 2, 0);
}

// Every vertex carries the face normal of the last triangle that names it,
// as flat normals leave it.
::testing::AssertionResult NormalsAreFlat(EasyMesh const &mesh, int first = 0)
{
    std::vector<vec3> expected(mesh.VertexCount());
    // Vertices that no triangle in the range names get no expectation, so those of an earlier
    // bracket are left out of the check.
    std::vector<bool> named(mesh.VertexCount(), false);
    for (int o = first; o < mesh.IndexCount(); o += 3)
        for (int k = 0; k < 3; ++k)
        {
            expected[mesh.Indices()[o + k]] = normalize(FaceNormal(mesh, o / 3));
            named[mesh.Indices()[o + k]] = true;
        }
    for (int v = 0; v < mesh.VertexCount(); ++v)
        if (named[v] && length(mesh.Vertices()[v].normal - expected[v]) > 1e-5f)
            return ::testing::AssertionFailure()
                   << "vertex " << v << " has normal " << Describe(mesh.Vertices()[v].normal)
                   << ", its face " << Describe(expected[v]);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SplitTriangles, OnePassMakesFourTrianglesInOrder)
{
    EasyMesh mesh;
    OneTriangle(mesh);
    mesh.SplitTriangles(1);
    ASSERT_EQ(mesh.VertexCount(), 6);
    // Midpoints m01, m12, m20 are vertices 3, 4, 5.
    EXPECT_EQ(Position(mesh, 3), vec3(1, 0, 0));
    EXPECT_EQ(Position(mesh, 4), vec3(1, 0, -1));
    EXPECT_EQ(Position(mesh, 5), vec3(0, 0, -1));
    // The three corner triangles come first, each keeping its old corner in the slot it had: 0
    // first, 1 second, 2 third. The middle triangle of midpoints comes last. Keeping the slots
    // keeps the winding.
    EXPECT_EQ(IndexList(mesh), (std::vector<int>{ 0, 3, 5, 3, 1, 4, 5, 4, 2, 3, 4, 5 }));
    EXPECT_TRUE(NormalsAreFlat(mesh));
    EXPECT_EQ(mesh.Vertices()[0].normal, vec3(0, 1, 0));
}

TEST(SplitTriangles, TwoPassesSplitOnlyWhatEachPassStartedWith)
{
    EasyMesh mesh;
    OneTriangle(mesh);
    mesh.SplitTriangles(2);
    EXPECT_EQ(mesh.IndexCount(), 16 * 3);
    // Each triangle adds three midpoints of its own, even along an edge it shares. The first pass
    // adds 3 and the second adds 3 for each of 4 triangles, which makes 18. A pass that also split
    // its own new triangles would give more.
    EXPECT_EQ(mesh.VertexCount(), 3 + 3 + 4 * 3);
    ASSERT_TRUE(IndicesInRange(mesh));
    // Every one of the 16 has a quarter of a quarter of the area (8 / 16).
    for (int t = 0; t < 16; ++t)
        EXPECT_FLOAT_EQ(length(FaceNormal(mesh, t)) * 0.5f, 0.125f) << t;
}

TEST(SplitTriangles, ZeroPassesOnlyRecomputeNormals)
{
    EasyMesh mesh;
    OneTriangle(mesh);
    // A wrong normal is planted so that the test can tell recomputing from leaving things alone.
    mesh.Vertices()[1].normal = vec3(5, 5, 5);
    mesh.SplitTriangles(0);
    EXPECT_EQ(mesh.VertexCount(), 3);
    EXPECT_EQ(IndexList(mesh), (std::vector<int>{ 0, 1, 2 }));
    EXPECT_EQ(mesh.Vertices()[1].normal, vec3(0, 1, 0));
}

TEST(SplitTriangles, OnlyTheCurrentRange)
{
    EasyMesh mesh;
    OneTriangle(mesh);
    // The new bracket starts at vertex 3 and index 3, so the split below must leave the first
    // triangle whole.
    mesh.MeshOpen();
    mesh.PushVertex(vec3(0, 1, 0));
    mesh.PushVertex(vec3(1, 1, 0));
    mesh.PushVertex(vec3(0, 2, 0));
    // The base of 3 turns 0, 1, 2 into vertices 3, 4, 5. Their midpoints then become 6, 7 and 8.
    mesh.PushTriangle(0, 1, 2, 3);
    mesh.SplitTriangles(1);
    mesh.MeshClose();
    EXPECT_EQ(IndexList(mesh), (std::vector<int>{ 0, 1, 2, 3, 6, 8, 6, 4, 7, 8, 7, 5, 6, 7, 8 }));
}

TEST(SplitTriangles, PassingTheVertexLimitAddsNothing)
{
    EasyMesh mesh;
    mesh.AppendBox(vec3(1)); // 12 triangles; seven passes need 12 * (4^7 - 1) vertices
    int vertices = mesh.VertexCount();
    std::vector<int> indices = IndexList(mesh);
    ruk_test::CaptureLog();
    mesh.SplitTriangles(7);
    std::string log = ruk_test::GetCapturedLog();
    EXPECT_TRUE(mesh.HasFailed());
    EXPECT_NE(log.find("splitting triangles"), std::string::npos) << log;
    // Six passes would still fit, with 12 * 4095 = 49140 new vertices, and the seventh would not.
    // As nothing may remain, the total has to count for the whole call and not pass by pass.
    EXPECT_EQ(mesh.VertexCount(), vertices);
    EXPECT_EQ(IndexList(mesh), indices);
}

TEST(SharedPositionTable, JoinsWithinOneHundredth)
{
    // A vertex joins a leader, not just any member, so groups can't grow in a chain. A vertex at x
    // = 1.018 would be within reach of vertex 1 at 1.009, but not of its leader at 1, and would
    // lead a group of its own.
    SharedPositionTable table;
    table.AddPosition(0, vec3(1, 1, 1));
    table.AddPosition(1, vec3(1.009f, 1, 1));      // joins 0
    table.AddPosition(2, vec3(1, 1.011f, 1));      // too far: leads its own group
    table.AddPosition(3, vec3(1, 1, 0.995f));      // joins 0, the first leader in reach
    table.AddPosition(4, vec3(1, 1.012f, 1.001f)); // joins 2
    table.AddPosition(1, vec3(9, 9, 9));           // known already: stays where it is
    table.AddPosition(5, vec3(7, 7, 7));

    Array<int> out;
    // The vertex asked about is left out of its own list.
    EXPECT_TRUE(table.GetCoincident(0, out));
    EXPECT_EQ(ToVector(out), (std::vector<int>{ 1, 3 }));
    EXPECT_TRUE(table.GetCoincident(3, out));
    EXPECT_EQ(ToVector(out), (std::vector<int>{ 0, 1 })); // leader first
    EXPECT_TRUE(table.GetCoincident(4, out));
    EXPECT_EQ(ToVector(out), (std::vector<int>{ 2 }));
    EXPECT_FALSE(table.GetCoincident(5, out)); // alone
    EXPECT_FALSE(table.GetCoincident(6, out)); // unknown
    // The leaders are 0, 2 and 5, numbered in the order they were added, so Leader(1) is vertex 2.
    // A lone vertex leads itself, and LeaderOf gives an unknown one back unchanged.
    EXPECT_EQ(table.LeaderCount(), 3);
    EXPECT_EQ(table.Leader(1), 2);
    EXPECT_EQ(table.LeaderOf(3), 0);
    EXPECT_EQ(table.LeaderOf(6), 6);
}

// The grid and the triangle index must give what plain scans give: the
// first leader in creation order within reach, and every triangle in order.
TEST(SharedPositionTable, IndexedLookupsMatchPlainScans)
{
    // Coordinates are multiples of 0.005 up to 0.2, so points two steps apart sit right at the
    // reach of 0.01. There float rounding decides, and the table must decide as the scan does.
    auto coord = [] { return (float)(ruk::rand() % 41) * 0.005f; }; // dense: many near misses
    int const n = 600;
    std::vector<vec3> pos(n);
    Array<uint16_t> indices;
    for (int v = 0; v < n; ++v)
        pos[v] = vec3(coord(), coord(), coord());
    for (int t = 0; t < 900; ++t)
        for (int k = 0; k < 3; ++k)
            indices.Push((uint16_t)(ruk::rand() % n));

    SharedPositionTable table;
    for (int v = 0; v < n; ++v)
        table.AddPosition(v, pos[v]);

    // Reference grouping: linear scan over leaders, squared distance < 0.0001.
    std::vector<int> leaders, leader_of(n);
    for (int v = 0; v < n; ++v)
    {
        // A vertex leads itself unless the loop finds a leader in reach.
        leader_of[v] = v;
        for (int l : leaders)
        {
            vec3 d = pos[l] - pos[v];
            if (d.x * d.x + d.y * d.y + d.z * d.z < 0.0001f)
            {
                leader_of[v] = l;
                // The first leader in reach wins even if a later one is closer, so the scan must
                // stop here.
                break;
            }
        }
        if (leader_of[v] == v)
            leaders.push_back(v);
    }
    ASSERT_EQ(table.LeaderCount(), (int)leaders.size());
    for (int v = 0; v < n; ++v)
        ASSERT_EQ(table.LeaderOf(v), leader_of[v]) << v;

    // Starting at index 30 leaves out the first ten triangles, which both ways of looking up must
    // ignore.
    int const first = 30;
    std::vector<std::vector<int>> scanned_touching, scanned_neighbours;
    Array<int> out;
    for (int v = 0; v < n; v += 7)
    {
        // Before IndexTriangles is called these lookups scan the index list, so their answers
        // serve as the reference. The first vertex is repeated as the third, which asks for
        // triangles touching two places instead of three.
        table.GetTouchingTriangles(v, (v * 31) % n, v, indices, first, out);
        scanned_touching.push_back(ToVector(out));
        table.GetNeighbours(v, indices, first, out);
        scanned_neighbours.push_back(ToVector(out));
    }
    // From here on the same questions are answered from the index. It gets the same list and start
    // as the queries, without which the answers could not be compared.
    table.IndexTriangles(indices, first);
    // Here v must take the same steps as in the scanning loop, while i counts the samples to find
    // the stored answer.
    for (int v = 0, i = 0; v < n; v += 7, ++i)
    {
        table.GetTouchingTriangles(v, (v * 31) % n, v, indices, first, out);
        EXPECT_EQ(ToVector(out), scanned_touching[i]) << v;
        table.GetNeighbours(v, indices, first, out);
        EXPECT_EQ(ToVector(out), scanned_neighbours[i]) << v;
    }
}

// Far from the origin floats are coarse and a grid cell holds few of
// them; beyond 1e6 a coordinate only matches an equal one. The grouping
// must still be the plain scan's, near the origin, around the switch and
// far beyond it, with some coordinates far and others not.
TEST(SharedPositionTable, GroupsLikeAPlainScanAtEveryScale)
{
    // Floats near 4e5 are about 0.03 apart, already more than the reach. The value just under 1e6
    // crosses the switch once the small steps of up to 0.24 are added.
    float const offsets[] = { 0.f, 4e5f, 999999.9f, 1e6f, -3e7f, 1e30f };
    for (float offset : offsets)
    {
        SCOPED_TRACE(offset);
        auto coord = [&](bool far)
        {
            float small = (float)(ruk::rand() % 41) * 0.005f;
            // Steps of 0.03 exceed the reach, so two far coordinates on one axis join only if they
            // are equal. Near -3e7 neighbouring floats are 2 apart, so all nine steps round to one
            // value and vertices do meet there.
            return far ? offset + (float)(ruk::rand() % 9) * 0.03f : small;
        };
        int const n = 500;
        std::vector<vec3> pos(n);
        for (int v = 0; v < n; ++v)
        {
            // Each of the three low bits sends one axis far out: 5 moves x and z and leaves y near
            // the origin.
            int far = ruk::rand() % 8; // which axes are far out
            pos[v] = vec3(coord(far & 1), coord(far & 2), coord(far & 4));
        }
        pos[n - 1] = vec3(INFINITY, 0, 0); // matches nothing

        SharedPositionTable table;
        for (int v = 0; v < n; ++v)
            table.AddPosition(v, pos[v]);
        std::vector<int> leaders;
        int joined = 0;
        for (int v = 0; v < n; ++v)
        {
            int leader = v;
            for (int l : leaders)
            {
                vec3 d = pos[l] - pos[v];
                // At 1e30 a squared difference overflows to infinity, which is still not below the
                // limit, so the scan needs no special case. The infinite point fails the same
                // comparison against each finite leader.
                if (d.x * d.x + d.y * d.y + d.z * d.z < 0.0001f)
                {
                    leader = l;
                    break;
                }
            }
            if (leader == v)
                leaders.push_back(v);
            joined += leader != v;
            ASSERT_EQ(table.LeaderOf(v), leader) << v;
        }
        // Makes sure that some vertices joined, as a table that grouped nothing could otherwise
        // agree with a scan that found nothing.
        EXPECT_GT(joined, 0);
        EXPECT_EQ(table.LeaderCount(), (int)leaders.size());
    }
}

TEST(SharedPositionTable, TouchingTrianglesAndNeighbours)
{
    // Two triangles with their own vertices sharing the edge (1,0,0)-(0,1,0),
    // and a third far away.
    EasyMesh mesh;
    // Vertices 1 and 3 coincide, and so do 2 and 5. The two triangles share an edge by position
    // although no index is shared.
    vec3 const p[] = { vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, 0), vec3(1, 0, 0), vec3(1, 1, 0),
                       vec3(0, 1, 0), vec3(5, 5, 5), vec3(6, 5, 5), vec3(5, 6, 5) };
    SharedPositionTable table;
    for (int v = 0; v < 9; ++v)
    {
        mesh.PushVertex(p[v]);
        table.AddPosition(v, p[v]);
    }
    mesh.PushTriangle(0, 1, 2, 0);
    mesh.PushTriangle(3, 4, 5, 0);
    mesh.PushTriangle(6, 7, 8, 0);

    Array<int> out;
    // Repeating a vertex asks for an edge. The answers are offsets into the index list, so 3 means
    // the second triangle. Vertices 0 and 4 have no triangle in common and give false.
    EXPECT_TRUE(table.GetTouchingTriangles(1, 2, 2, mesh.Indices(), 0, out));
    EXPECT_EQ(ToVector(out), (std::vector<int>{ 0, 3 })); // both hold the shared edge
    EXPECT_TRUE(table.GetTouchingTriangles(0, 4, 0, mesh.Indices(), 0, out) == false);
    // The query covers vertex 3 as well, since it lies at the same place as vertex 1. The second
    // triangle therefore adds 4, and its vertex 5 is the 2 already listed.
    EXPECT_TRUE(table.GetNeighbours(1, mesh.Indices(), 0, out));
    EXPECT_EQ(ToVector(out), (std::vector<int>{ 0, 2, 4 }));     // 5 is led by 2
    // Starting at index 3 leaves the second triangle alone. Vertex 5 is still reported as its
    // leader 2, although 2 itself belongs to a triangle before the range.
    EXPECT_TRUE(table.GetNeighbours(1, mesh.Indices(), 3, out)); // from the second on
    EXPECT_EQ(ToVector(out), (std::vector<int>{ 4, 2 }));
}

TEST(SmoothMesh, BoxStaysClosedAndLitByItsFaces)
{
    EasyMesh mesh;
    mesh.AppendBox(vec3(1));
    mesh.SmoothMesh(1, 1, 1);
    ASSERT_TRUE(IndicesInRange(mesh));
    EXPECT_EQ(mesh.IndexCount(), 12 * 4 * 3);

    // Vertices that started at one place end at one place.
    SharedPositionTable before;
    EasyMesh reference;
    reference.AppendBox(vec3(1));
    // Splitting numbers its vertices the same way in both meshes, so vertex v here is where vertex
    // v of the smoothed box started.
    reference.SplitTriangles(1);
    for (int v = 0; v < reference.VertexCount(); ++v)
        before.AddPosition(v, Position(reference, v));
    Array<int> group;
    for (int v = 0; v < mesh.VertexCount(); ++v)
    {
        before.GetCoincident(v, group);
        // The comparison is exact: if two vertices of one place moved by even slightly different
        // amounts, a crack would open along the box's edge.
        for (int w : group)
            EXPECT_EQ(Position(mesh, v), Position(mesh, w)) << v << " and " << w;
    }
    // The box shrank towards its centre: corners move in, nothing moves out.
    for (int v = 0; v < mesh.VertexCount(); ++v)
        EXPECT_LE(length(Position(mesh, v)), length(Position(reference, v)) + 1e-6f) << v;
    // A corner must move in by a clear margin, which rules out a smoothing step that did nothing.
    EXPECT_LT(length(Position(mesh, 0)), length(Position(reference, 0)) - 0.05f);
    EXPECT_TRUE(NormalsAreFlat(mesh));
}

TEST(SmoothMesh, SixNeighboursGiveAQuarterAndAnEighthEach)
{
    // A hexagon fan: the centre has six neighbours, alpha = 0.75.
    EasyMesh mesh;
    mesh.PushVertex(vec3(0, 1, 0));
    for (int i = 0; i < 6; ++i)
    {
        float a = (float)i * 3.1415927f / 3.f;
        mesh.PushVertex(vec3(std::cos(a), 0, std::sin(a)));
    }
    for (int i = 0; i < 6; ++i)
        mesh.PushTriangle(0, 1 + (i + 1) % 6, 1 + i, 0);
    // With no splits the centre keeps its six ring neighbours. Splitting first would replace them
    // with midpoints.
    mesh.SmoothMesh(1, 0, 1);
    // (1 - 0.75) * (0, 1, 0) + 0.75 / 6 * (sum of the ring, which is 0).
    EXPECT_NEAR(Position(mesh, 0).y, 0.25f, 1e-6f);
    EXPECT_NEAR(Position(mesh, 0).x, 0.f, 1e-6f);
}

// Without splits the groups never change, so passes of rounds add up: N
// passes of M rounds are N * M rounds.
TEST(SmoothMesh, PassesWithoutSplitsAreAllTheirRounds)
{
    struct Case
    {
        int passes, splits, rounds;
    } const cases[] = { { 2, 0, 1 }, { 3, 0, 2 }, { 4, -1, 1 }, { 1, 0, 3 } };
    // The mesh is built through a script, so the numbers go through the compiler as well. A split
    // count of -1 must act like 0.
    auto smooth = [](EasyMesh &mesh, int passes, int splits, int rounds)
    {
        std::string script = "ab 1 2 3 smth " + std::to_string(passes) + " " +
                             std::to_string(splits) + " " + std::to_string(rounds);
        EXPECT_TRUE(mesh.Compile(script.c_str())) << script;
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "smth " << c.passes << " " << c.splits << " " << c.rounds);
        EasyMesh got, want, one_pass;
        smooth(got, c.passes, c.splits, c.rounds);
        // One pass with all the rounds is the reference: 3 passes of 2 rounds are compared with 6
        // rounds. The arithmetic should be the same step for step, so positions must match
        // exactly.
        smooth(want, 1, 0, c.passes * c.rounds);
        smooth(one_pass, 1, 0, c.rounds);
        ASSERT_EQ(got.VertexCount(), want.VertexCount());
        ASSERT_EQ(IndexList(got), IndexList(want));
        float moved = 0.f;
        for (int v = 0; v < want.VertexCount(); ++v)
        {
            EXPECT_EQ(Position(got, v), Position(want, v)) << v;
            moved = std::fmax(moved, length(Position(got, v) - Position(one_pass, v)));
        }
        // The rounds of the further passes were not lost.
        if (c.passes > 1)
        {
            EXPECT_GT(moved, 0.1f);
        }
    }
}

TEST(SmoothMesh, NoSmoothingRoundsIsAPlainSplit)
{
    EasyMesh smoothed, split;
    smoothed.AppendBox(vec3(1, 2, 3));
    split.AppendBox(vec3(1, 2, 3));
    smoothed.SmoothMesh(1, 2, 0);
    // Normals are compared too, so smoothing with zero rounds must also end by computing them as a
    // split does.
    split.SplitTriangles(2);
    ASSERT_EQ(smoothed.VertexCount(), split.VertexCount());
    EXPECT_EQ(IndexList(smoothed), IndexList(split));
    for (int v = 0; v < split.VertexCount(); ++v)
    {
        EXPECT_EQ(Position(smoothed, v), Position(split, v));
        EXPECT_EQ(smoothed.Vertices()[v].normal, split.Vertices()[v].normal);
    }
}

// Inside a bracket the range starts past vertex 0; the result must be the
// same shape as smoothing the box on its own.
TEST(SmoothMesh, RangeNotStartingAtVertexZero)
{
    EasyMesh alone, bracketed;
    ASSERT_TRUE(alone.Compile("ab 1 2 1 smth 2 1 2"));
    ASSERT_TRUE(bracketed.Compile("[at 1 0 ab 3 3 3] [ab 1 2 1 smth 2 1 2]"));
    int const vbase = bracketed.VertexCount() - alone.VertexCount();
    int const ibase = bracketed.IndexCount() - alone.IndexCount();
    // The first bracket holds the 3 vertices of a triangle and the 24 of a box, so the second
    // starts at vertex 27. Its indices must be those of the lone box plus 27, while the positions
    // are the same.
    ASSERT_EQ(vbase, 3 + 24);
    for (int v = 0; v < alone.VertexCount(); ++v)
        ASSERT_EQ(Position(bracketed, vbase + v), Position(alone, v)) << v;
    for (int i = 0; i < alone.IndexCount(); ++i)
        ASSERT_EQ(bracketed.Indices()[ibase + i], alone.Indices()[i] + vbase) << i;
    // The first bracket is untouched.
    EasyMesh first;
    ASSERT_TRUE(first.Compile("at 1 0 ab 3 3 3"));
    for (int v = 0; v < first.VertexCount(); ++v)
        EXPECT_EQ(Position(bracketed, v), Position(first, v));
}

TEST(SmoothMesh, ScriptsCallTheOperations)
{
    EasyMesh scripted, direct;
    // The pass count 1.9 is cut down to 1. Rounding it to 2 would split once more and give four
    // times as many triangles as the direct calls below.
    ASSERT_TRUE(scripted.Compile("ab 1 1 1 splt 1 smth 1.9 1 1"));
    direct.AppendBox(vec3(1));
    direct.SplitTriangles(1);
    direct.SmoothMesh(1, 1, 1);
    ASSERT_EQ(scripted.VertexCount(), direct.VertexCount());
    EXPECT_EQ(IndexList(scripted), IndexList(direct));
    for (int v = 0; v < direct.VertexCount(); ++v)
        EXPECT_EQ(Position(scripted, v), Position(direct, v));
}

TEST(SmoothMesh, PassingTheVertexLimitAddsNothing)
{
    EasyMesh mesh;
    mesh.AppendSphere(8, 2); // 1280 triangles; 3 passes need 1280 * 63 vertices
    int vertices = mesh.VertexCount();
    ruk_test::CaptureLog();
    mesh.SmoothMesh(3, 1, 1);
    ruk_test::GetCapturedLog();
    EXPECT_TRUE(mesh.HasFailed());
    // Two passes would fit, with 1280 * 15 = 19200 vertices on top of the sphere's 3840. The third
    // takes the need to 80640, and then not even the first two may leave anything behind.
    EXPECT_EQ(mesh.VertexCount(), vertices);
}

TEST(SmoothMesh, EndlessRoundsAreCapped)
{
    EasyMesh mesh;
    mesh.AppendBox(vec3(1));
    ruk_test::CaptureLog();
    // The product, 4e18, is far beyond 32 bits, so it has to be worked out in a wider type before
    // it is compared with 512. Too many rounds bring a warning and a shorter run, not a failed
    // mesh.
    mesh.SmoothMesh(2000000000, 0, 2000000000);
    std::string log = ruk_test::GetCapturedLog();
    EXPECT_NE(log.find("WARN: EasyMesh: smoothing 2000000000 passes of 2000000000 rounds is more "
                       "than 512 rounds; doing 512 passes of 1"),
              std::string::npos)
        << log;
    EXPECT_FALSE(mesh.HasFailed());
    EXPECT_TRUE(IndicesInRange(mesh));
}
