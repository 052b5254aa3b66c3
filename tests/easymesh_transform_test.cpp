// Transforms and deformations of the current range.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "easymesh/easymesh.h"
#include "platform/rand.h"
#include "support/death.h"
#include "support/log_capture.h"
#include "support/mesh_checks.h"

using namespace ruk;
using ruk_test::AssertLine;
using ruk_test::CaptureLog;
using ruk_test::Describe;
using ruk_test::FaceNormal;
using ruk_test::FacesPointAway;
using ruk_test::GetCapturedLog;
using ruk_test::IndicesInRange;

namespace
{

// The distance may equal eps. A NaN in either vector makes the comparison false, so it never
// counts as near.
bool Near(vec3 a, vec3 b, float eps = 1e-5f)
{
    return length(a - b) <= eps;
}

std::vector<int> IndexList(EasyMesh const &mesh, int first = 0)
{
    std::vector<int> out;
    for (int i = first; i < mesh.IndexCount(); ++i)
        out.push_back(mesh.Indices()[i]);
    return out;
}

// Two triangles over four vertices: (0, 1, 2) and (3, 0, 2).
void AppendTwoTriangles(EasyMesh &mesh)
{
    // The quad's corner numbers count from base, so a second call on the same mesh yields (4, 5,
    // 6) and (7, 4, 6).
    int base = mesh.VertexCount();
    mesh.PushVertex(vec3(0, 0, 0));
    mesh.PushVertex(vec3(1, 0, 0));
    mesh.PushVertex(vec3(1, 1, 0));
    mesh.PushVertex(vec3(0, 1, 0));
    mesh.PushQuad(0, 1, 2, 3, base);
}

bool AllNormalsFinite(EasyMesh const &mesh)
{
    for (MeshVertex const &v : mesh.Vertices())
        if (!std::isfinite(v.normal.x) || !std::isfinite(v.normal.y) || !std::isfinite(v.normal.z))
            return false;
    return true;
}

} // namespace

TEST(EasyMeshTransform, TranslateAndRotate)
{
    EasyMesh mesh;
    mesh.AppendBox(vec3(1, 1, 1));
    std::vector<vec3> normals;
    for (MeshVertex const &v : mesh.Vertices())
        normals.push_back(v.normal);
    mesh.Translate(vec3(1, 2, 3));
    for (int i = 0; i < mesh.VertexCount(); ++i)
        EXPECT_EQ(mesh.Vertices()[i].normal, normals[i]);
    // The unit box is centred on the origin, so its first corner moves from (-0.5, -0.5, -0.5) by
    // (1, 2, 3).
    EXPECT_EQ(mesh.Vertices()[0].position, vec3(0.5f, 1.5f, 2.5f));

    EasyMesh one;
    one.PushVertex(vec3(2, 0, 0));
    one.SetLastVertexNormal(vec3(1, 0, 0));
    // Angles are in degrees and turn counter-clockwise seen from the tip of the axis. Each step
    // starts from the last result: (2, 0, 0) goes to (0, 2, 0), then (0, 0, 2), then back to (2,
    // 0, 0).
    one.RotateZ(90);
    EXPECT_TRUE(Near(one.Vertices()[0].normal, vec3(0, 1, 0), 1e-6f));
    EXPECT_TRUE(Near(one.Vertices()[0].position, vec3(0, 2, 0), 1e-6f));
    one.RotateX(90);
    EXPECT_TRUE(Near(one.Vertices()[0].position, vec3(0, 0, 2), 1e-6f));
    one.RotateY(90);
    EXPECT_TRUE(Near(one.Vertices()[0].position, vec3(2, 0, 0), 1e-6f));
    // The axis need not be a unit vector.
    one.Rotate(180, vec3(0, 0, 5));
    EXPECT_TRUE(Near(one.Vertices()[0].position, vec3(-2, 0, 0), 1e-6f));
}

// Factors with a negative product would turn the triangles inside out, so Scale reverses their
// winding. One toggle cancels that for (-1, 1, 1) and a second restores it. With (0, -1, 1) the
// product is zero, not negative, and the order stays.
TEST(EasyMeshTransform, ScaleWinding)
{
    struct Case
    {
        vec3 s;
        int toggles;
        bool swapped;
    } const cases[] = {
        { vec3(-1, 1, 1), 0, true },  { vec3(-1, -1, 1), 0, false }, { vec3(-1, -1, -1), 0, true },
        { vec3(2, 3, 4), 0, false },  { vec3(-1, 1, 1), 1, false },  { vec3(-1, 1, 1), 2, true },
        { vec3(0, -1, 1), 0, false },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << Describe(c.s) << " toggles " << c.toggles);
        EasyMesh mesh;
        AppendTwoTriangles(mesh);
        // Opens a new range at vertex 4 and index 6. Scale works on that range alone, so the first
        // copy must stay as it was.
        mesh.MeshOpen();
        AppendTwoTriangles(mesh);
        for (int k = 0; k < c.toggles; ++k)
            mesh.ToggleScaleWinding();
        mesh.Scale(c.s);
        // Reversing swaps the first two indices of each triangle: (4, 5, 6) becomes (5, 4, 6) and
        // (7, 4, 6) becomes (4, 7, 6).
        EXPECT_EQ(IndexList(mesh, 0),
                  (c.swapped ? std::vector<int>{ 0, 1, 2, 3, 0, 2, 5, 4, 6, 4, 7, 6 }
                             : std::vector<int>{ 0, 1, 2, 3, 0, 2, 4, 5, 6, 7, 4, 6 }));
        EXPECT_EQ(mesh.Vertices()[2].position, vec3(1, 1, 0)); // before the bracket
        EXPECT_EQ(mesh.Vertices()[6].position, c.s * vec3(1, 1, 0));
    }
}

// Normals need the inverse scale, not the scale itself. Under (3, 1, 0.5) the plane x + y = c
// becomes x/3 + y = c, whose normal points along (1/3, 1, 0); scaling the old normal would give
// (3, 1, 0).
TEST(EasyMeshTransform, ScaleCorrectsNormals)
{
    // A stretched box keeps unit normals square to its faces.
    EasyMesh mesh;
    mesh.AppendSphere(2, 2);
    mesh.Scale(vec3(3, 1, 0.5f));
    for (int t = 0; t < mesh.IndexCount() / 3; ++t)
    {
        vec3 n = normalize(FaceNormal(mesh, t));
        vec3 vn = mesh.Vertices()[mesh.Indices()[3 * t]].normal;
        EXPECT_TRUE(Near(vn, n, 1e-4f)) << Describe(vn) << " vs " << Describe(n);
    }

    // A mirror reflects normals and keeps the surface facing outwards.
    EasyMesh mirrored;
    mirrored.AppendBox(vec3(1, 2, 3));
    // Without the reversed winding, the faces of the mirrored box would point inwards.
    mirrored.Scale(vec3(-1, 1, 1));
    EXPECT_TRUE(FacesPointAway(mirrored, vec3(0)));
    for (int t = 0; t < mirrored.IndexCount() / 3; ++t)
        EXPECT_TRUE(Near(mirrored.Vertices()[mirrored.Indices()[3 * t]].normal,
                         normalize(FaceNormal(mirrored, t))));
}

// Dividing a normal by a zero factor would give infinities or NaN, so the tests expect the limit
// for a vanishing factor. As the x factor shrinks to 0, (0.6, 0.8, 0) tends to (1, 0, 0), while
// (0, 1, 0) has no x part and stays.
TEST(EasyMeshTransform, ScaleByZeroFlattensWithoutNaN)
{
    EasyMesh mesh;
    mesh.AppendBox(vec3(2, 2, 2));
    mesh.PushVertex(vec3(1, 1, 1));
    mesh.SetLastVertexNormal(vec3(0.6f, 0.8f, 0));
    mesh.Scale(vec3(0, 1, 1));
    EXPECT_TRUE(AllNormalsFinite(mesh));
    for (int i = 0; i < 24; ++i)
    {
        MeshVertex const &v = mesh.Vertices()[i];
        EXPECT_EQ(v.position.x, 0.f);
        // The side faces now lie in the plane x = 0; the x faces keep
        // their normals.
        vec3 n = v.normal;
        EXPECT_TRUE(n == vec3(1, 0, 0) || n == vec3(-1, 0, 0) || n == vec3(0, 1, 0) ||
                    n == vec3(0, -1, 0) || n == vec3(0, 0, 1) || n == vec3(0, 0, -1))
            << Describe(n);
        EXPECT_NEAR(length(n), 1.f, 1e-6f);
    }
    // A slanted normal turns square to the flattened plane.
    EXPECT_EQ(mesh.Vertices()[24].normal, vec3(1, 0, 0));

    // With two or three zero factors the test asks only for finite normals, not for a direction.
    EasyMesh all;
    all.AppendSphere(1, 2);
    all.Scale(vec3(0, 0, 0));
    EXPECT_TRUE(AllNormalsFinite(all));
    EasyMesh two;
    two.AppendSphere(1, 2);
    two.Scale(vec3(0, 0, 2));
    EXPECT_TRUE(AllNormalsFinite(two));
}

// The copy's indices are the originals plus 4, with the first two of each triangle swapped to make
// up for the reflection: (0, 1, 2) becomes (5, 4, 6). The cursor stays at 0, so the current range
// then spans the original and the copy.
TEST(EasyMeshTransform, MirrorAppendsAReflectedCopy)
{
    EasyMesh mesh;
    AppendTwoTriangles(mesh);
    mesh.MirrorX();
    EXPECT_EQ(mesh.VertexCount(), 8);
    EXPECT_EQ(IndexList(mesh), (std::vector<int>{ 0, 1, 2, 3, 0, 2, 5, 4, 6, 4, 7, 6 }));
    EXPECT_EQ(mesh.Cursor().vertex_start, 0);
    EXPECT_EQ(mesh.Cursor().index_start, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mesh.Vertices()[i + 4].position, mesh.Vertices()[i].position * vec3(-1, 1, 1));

    // Mirroring a closed shape off-centre gives a second closed, outward
    // facing shape.
    struct Case
    {
        void (EasyMesh::*mirror)();
        vec3 s;
    } const cases[] = { { &EasyMesh::MirrorX, vec3(-1, 1, 1) },
                        { &EasyMesh::MirrorY, vec3(1, -1, 1) },
                        { &EasyMesh::MirrorZ, vec3(1, 1, -1) } };
    for (Case const &c : cases)
    {
        EasyMesh boxes;
        boxes.AppendBox(vec3(1, 1, 1));
        // Moves the box clear of all three mirror planes; centred on the origin, it would coincide
        // with its own copy.
        boxes.Translate(vec3(2, 3, 4));
        (boxes.*c.mirror)();
        EXPECT_EQ(boxes.VertexCount(), 48);
        EXPECT_TRUE(IndicesInRange(boxes));
        EXPECT_TRUE(FacesPointAway(boxes, vec3(-2, -3, -4) * c.s * -1.f, 36));
        EXPECT_TRUE(FacesPointAway(boxes, vec3(2, 3, 4) * c.s, 36));
    }
}

// The bracket's vertices 4 to 7 are copied to 8 to 11. Its triangle (7, 4, 6) becomes (11, 8, 10)
// and, with the swap, (8, 11, 10). The cursor still marks the start of the bracket, not of the
// copy.
TEST(EasyMeshTransform, MirrorInsideABracketCopiesOnlyTheBracket)
{
    EasyMesh mesh;
    AppendTwoTriangles(mesh);
    mesh.MeshOpen();
    AppendTwoTriangles(mesh);
    mesh.MirrorY();
    EXPECT_EQ(mesh.VertexCount(), 12);
    EXPECT_EQ(IndexList(mesh, 12), (std::vector<int>{ 9, 8, 10, 8, 11, 10 }));
    EXPECT_EQ(mesh.Cursor().vertex_start, 4);
    EXPECT_EQ(mesh.Cursor().index_start, 6);

    EasyMesh empty;
    empty.MirrorZ();
    EXPECT_EQ(empty.VertexCount(), 0);
}

// Let p be the position along the named axis, or its absolute value if absolute is set. A taper
// multiplies the other two coordinates by a * p + 1 + off and b * p + 1 + off, neither below 0; a
// shear adds a * p + off and b * p + off. In the second row p is 2, so y is scaled by 2 and z by
// 3. In the first shear row p is 1, so y gains 1.5 and z 2.5.
TEST(EasyMeshDeform, TaperAndShear)
{
    struct Case
    {
        char const *name;
        void (EasyMesh::*op)(float, float, float, bool);
        float a, b, off;
        bool absolute;
        vec3 in, out;
    } const cases[] = {
        // Factor -1 clamps to 0.
        { "tax", &EasyMesh::TaperX, -1, 0, 0, true, vec3(2, 1, 1), vec3(2, 0, 1) },
        { "tax", &EasyMesh::TaperX, 0.5f, 1, 0, true, vec3(-2, 1, 1), vec3(-2, 2, 3) },
        { "tax", &EasyMesh::TaperX, 0.5f, 1, 0, false, vec3(-2, 1, 1), vec3(-2, 0, 0) },
        { "tax", &EasyMesh::TaperX, 0.25f, 0, 1, false, vec3(-2, 1, 1), vec3(-2, 1.5f, 2) },
        // a drives X and b drives Z.
        { "tay", &EasyMesh::TaperY, 1, 2, 0, true, vec3(1, 1, 1), vec3(2, 1, 3) },
        { "taz", &EasyMesh::TaperZ, 1, 2, 0, true, vec3(1, 1, 1), vec3(2, 3, 1) },
        { "shx", &EasyMesh::ShearX, 1, 2, 0.5f, true, vec3(-1, 0, 0), vec3(-1, 1.5f, 2.5f) },
        { "shx", &EasyMesh::ShearX, 1, 2, 0.5f, false, vec3(-1, 0, 0), vec3(-1, -0.5f, -1.5f) },
        { "shy", &EasyMesh::ShearY, 1, 2, 0, true, vec3(0, 1, 0), vec3(1, 1, 2) },
        { "shz", &EasyMesh::ShearZ, 1, 2, 0, true, vec3(0, 0, 1), vec3(1, 2, 1) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.a << " " << c.b << " " << c.off << " "
                                        << c.absolute << " at " << Describe(c.in));
        EasyMesh mesh;
        mesh.PushVertex(c.in);
        (mesh.*c.op)(c.a, c.b, c.off, c.absolute);
        EXPECT_TRUE(Near(mesh.Vertices()[0].position, c.out))
            << Describe(mesh.Vertices()[0].position);
    }
}

// The angle in degrees is t times the position along the first axis, plus off: the second row
// gives 45 * 1 + 45 = 90. At position 0 without an offset the angle is 0 and the vertex stays put,
// as in the last twist row.
TEST(EasyMeshDeform, TwistAndBend)
{
    struct Case
    {
        char const *name;
        void (EasyMesh::*op)(float, float);
        float t, off;
        vec3 in, out;
    } const cases[] = {
        // Twist: rotation about the axis itself by position x t + offset.
        { "twy", &EasyMesh::TwistY, 90, 0, vec3(1, 1, 0), vec3(0, 1, -1) },
        { "twy", &EasyMesh::TwistY, 45, 45, vec3(1, 1, 0), vec3(0, 1, -1) },
        { "twx", &EasyMesh::TwistX, 90, 0, vec3(1, 1, 0), vec3(1, 0, 1) },
        { "twz", &EasyMesh::TwistZ, 90, 0, vec3(1, 0, 1), vec3(0, 1, 1) },
        { "twz", &EasyMesh::TwistZ, 90, 0, vec3(1, 0, 0), vec3(1, 0, 0) },
        // Bend: the angle comes from the first axis, the rotation is about
        // the second.
        { "bdxy", &EasyMesh::BendXY, 90, 0, vec3(1, 0, 0), vec3(0, 0, -1) },
        { "bdxz", &EasyMesh::BendXZ, 90, 0, vec3(1, 0, 0), vec3(0, 1, 0) },
        { "bdyx", &EasyMesh::BendYX, 90, 0, vec3(0, 1, 0), vec3(0, 0, 1) },
        { "bdyz", &EasyMesh::BendYZ, 90, 0, vec3(0, 1, 0), vec3(-1, 0, 0) },
        { "bdzx", &EasyMesh::BendZX, 90, 0, vec3(0, 0, 1), vec3(0, -1, 0) },
        { "bdzy", &EasyMesh::BendZY, 90, 0, vec3(0, 0, 1), vec3(1, 0, 0) },
        { "bdzy", &EasyMesh::BendZY, 0, 90, vec3(0, 0, 1), vec3(1, 0, 0) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.name << " " << c.t << " " << c.off << " at " << Describe(c.in));
        EasyMesh mesh;
        mesh.PushVertex(c.in);
        (mesh.*c.op)(c.t, c.off);
        EXPECT_TRUE(Near(mesh.Vertices()[0].position, c.out))
            << Describe(mesh.Vertices()[0].position);
    }
}

TEST(EasyMeshDeform, EveryDeformationRecomputesFlatNormalsOfTheRangeOnly)
{
    void (EasyMesh::*const three[])(float, float, float, bool) = {
        &EasyMesh::TaperX, &EasyMesh::TaperY, &EasyMesh::TaperZ,
        &EasyMesh::ShearX, &EasyMesh::ShearY, &EasyMesh::ShearZ,
    };
    void (EasyMesh::*const stretch[])(float, float, float) = {
        &EasyMesh::StretchX,
        &EasyMesh::StretchY,
        &EasyMesh::StretchZ,
    };
    void (EasyMesh::*const two[])(float, float) = {
        &EasyMesh::TwistX, &EasyMesh::TwistY, &EasyMesh::TwistZ,
        &EasyMesh::BendXY, &EasyMesh::BendXZ, &EasyMesh::BendYX,
        &EasyMesh::BendYZ, &EasyMesh::BendZX, &EasyMesh::BendZY,
    };
    // The methods have three signatures, so each is wrapped in a callable of one type. The order
    // matters to the check on k below: 0 to 5 are tapers and shears, 6 to 8 stretches, 9 to 17
    // twists and bends.
    std::vector<std::function<void(EasyMesh &)>> ops;
    // The pointer is captured by value, because the wrapper is called after this loop variable is
    // gone.
    for (auto op : three)
        ops.push_back([op](EasyMesh &m) { (m.*op)(0.3f, 0.2f, 0.1f, true); });
    for (auto op : stretch)
        ops.push_back([op](EasyMesh &m) { (m.*op)(0.3f, 0.2f, 0.1f); });
    for (auto op : two)
        ops.push_back([op](EasyMesh &m) { (m.*op)(20.f, 5.f); });

    for (size_t k = 0; k < ops.size(); ++k)
    {
        SCOPED_TRACE(testing::Message() << "deformation " << k);
        EasyMesh mesh;
        AppendTwoTriangles(mesh);
        mesh.MeshOpen();
        mesh.AppendBox(vec3(1, 2, 3));
        // No computed unit normal can equal this marker: outside the range it must survive, inside
        // it must be replaced.
        for (int i = 0; i < mesh.VertexCount(); ++i)
            mesh.Vertices()[i].normal = vec3(7, 7, 7);
        std::vector<vec3> before;
        for (MeshVertex const &v : mesh.Vertices())
            before.push_back(v.position);
        ops[k](mesh);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(mesh.Vertices()[i].position, before[i]);
            EXPECT_EQ(mesh.Vertices()[i].normal, vec3(7, 7, 7));
        }
        // A shared vertex keeps the normal of the last triangle naming it
        // (a twisted face is no longer planar).
        std::vector<int> last(mesh.VertexCount(), -1);
        // The first two triangles take indices 0 to 5, so the range starts at 6. Later triangles
        // overwrite earlier ones, which leaves the last one naming each vertex.
        for (int i = 6; i < mesh.IndexCount(); ++i)
            last[mesh.Indices()[i]] = i / 3;
        for (int i = 4; i < mesh.VertexCount(); ++i)
            EXPECT_TRUE(Near(mesh.Vertices()[i].normal, normalize(FaceNormal(mesh, last[i]))));
        if (k >= 6 && k < 9) // stretching moves nothing
        {
            for (int i = 0; i < mesh.VertexCount(); ++i)
                EXPECT_EQ(mesh.Vertices()[i].position, before[i]);
        }
    }
}

TEST(EasyMeshJitter, WeldsCoincidentVertices)
{
    struct Case
    {
        float gap;
        bool welded;
    } const cases[] = { { 0.05f, true }, { 0.1f, true }, { 0.11f, false }, { 0.f, true } };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap);
        EasyMesh mesh;
        for (vec3 p : { vec3(1, 0, 0), vec3(0, 2, 0), vec3(0, 0, 3) })
        {
            mesh.PushVertex(p);
            mesh.PushVertex(p + vec3(0, 0, c.gap));
        }
        mesh.RadialJitter(0.5f);
        for (int i = 0; i < 6; i += 2)
        {
            vec3 a = mesh.Vertices()[i].position, b = mesh.Vertices()[i + 1].position;
            EXPECT_EQ(a == b, c.welded) << Describe(a) << " " << Describe(b);
        }
    }
}

// The k-th new point, in vertex order, takes the k-th random number. A vertex that welds to an
// earlier point draws nothing, so 24 vertices use up eight numbers.
TEST(EasyMeshJitter, OneDrawPerDistinctPointInOrder)
{
    // Each thread has its own fresh sequence: jitter in one, draw the same
    // numbers in another.
    std::vector<vec3> moved;
    std::thread(
        [&]
        {
            EasyMesh mesh;
            mesh.AppendBox(vec3(2, 2, 2)); // 8 distinct corners, 24 vertices
            mesh.RadialJitter(0.5f);
            for (MeshVertex const &v : mesh.Vertices())
                moved.push_back(v.position);
        })
        .join();
    std::vector<float> factors;
    std::thread(
        [&]
        {
            // Repeats the jitter's arithmetic step by step, because the positions are compared
            // exactly. A draw of 0 gives the factor 1 and a draw of 32767 about 1.5.
            for (int i = 0; i < 8; ++i)
                factors.push_back((float)ruk::rand() * (1.f / 32767.f) * 0.5f + 1.f);
        })
        .join();

    EasyMesh box;
    box.AppendBox(vec3(2, 2, 2));
    std::vector<vec3> leaders;
    for (int i = 0; i < box.VertexCount(); ++i)
    {
        vec3 p = box.Vertices()[i].position;
        size_t k = 0;
        while (k < leaders.size() && leaders[k] != p)
            ++k;
        if (k == leaders.size())
            leaders.push_back(p);
        EXPECT_EQ(moved[i], p * factors[k]) << "vertex " << i;
    }
    EXPECT_EQ(leaders.size(), 8u);
}

// The welding rule, written out plainly: each vertex welds to the first
// earlier leader within 0.1 on every axis.
std::vector<int> ReferenceWeld(std::vector<vec3> const &p)
{
    // A -1 marks a leader. Only leaders attract others, so welds do not chain: of x = 0, 0.1 and
    // 0.2, the second joins the first, and the third, too far from 0, becomes a leader itself.
    std::vector<int> weld(p.size(), -1);
    for (size_t i = 1; i < p.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (weld[j] < 0 && std::fabs(p[i].x - p[j].x) <= 0.1f &&
                std::fabs(p[i].y - p[j].y) <= 0.1f && std::fabs(p[i].z - p[j].z) <= 0.1f)
            {
                weld[i] = (int)j;
                break;
            }
    return weld;
}

TEST(EasyMeshJitter, MatchesThePlainWeldRule)
{
    // Points on a 0.05 lattice (many pairs exactly at the 0.1 bound, chains
    // of near neighbours), a few far out and a few not finite.
    std::vector<vec3> points;
    for (int i = 0; i < 3000; ++i)
        points.push_back(vec3((float)(ruk::rand() % 13) * 0.05f - 0.3f,
                              (float)(ruk::rand() % 11) * 0.05f + 0.7f,
                              (float)(ruk::rand() % 7) * 0.05f));
    // Floats near 1e6 are 0.0625 apart, so 1e6 + 0.05 is stored as 1000000.0625 and still welds.
    // The next two values lie on either side of 131072 and weld as well, while -1e30 is beyond the
    // range of a 64-bit integer.
    for (float far : { 1e6f, 1e6f + 0.05f, 131071.95f, 131072.02f, -1e30f })
        points.push_back(vec3(far, 1, 0));
    // Comparisons with NaN are false, and infinity is not within 0.1 of any other point here, so
    // both points are leaders and each uses up a random number.
    points.push_back(vec3(NAN, 0, 0));
    points.push_back(vec3(INFINITY, 0, 0));
    std::vector<int> weld = ReferenceWeld(points);

    std::vector<vec3> moved;
    std::thread(
        [&]
        {
            EasyMesh mesh;
            mesh.PushVertex(vec3(5, 5, 5)); // before the range: untouched
            mesh.MeshOpen();
            for (vec3 p : points)
                mesh.PushVertex(p);
            mesh.RadialJitter(0.5f);
            EXPECT_EQ(mesh.Vertices()[0].position, vec3(5, 5, 5));
            // Starts at 1 to skip the vertex before the range, so that moved[i] belongs to
            // points[i].
            for (int i = 1; i < mesh.VertexCount(); ++i)
                moved.push_back(mesh.Vertices()[i].position);
        })
        .join();
    std::vector<float> factors;
    std::thread(
        [&]
        {
            for (size_t i = 0; i < points.size(); ++i)
                factors.push_back((float)ruk::rand() * (1.f / 32767.f) * 0.5f + 1.f);
        })
        .join();

    // For a leader, its place among the leaders and so the number of its random draw; it stays -1
    // for a welded vertex.
    std::vector<int> rank(points.size(), -1);
    int leaders = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // A leader comes before the vertices welded to it, so its rank is known by now.
        int leader = weld[i] < 0 ? (int)i : weld[i];
        if (weld[i] < 0)
            rank[i] = leaders++;
        // Takes the leader's position as well as its factor: a welded vertex gives up its own
        // place.
        vec3 expected = points[leader] * factors[rank[leader]];
        // NaN is unequal even to itself, so an equality check would fail on the right result.
        if (std::isnan(expected.x))
            EXPECT_TRUE(std::isnan(moved[i].x)) << "vertex " << i;
        else
            EXPECT_EQ(moved[i], expected) << "vertex " << i << " at " << Describe(points[i]);
    }
    // Guards the test data: without both leaders and welded vertices in number, the comparison
    // would prove little.
    EXPECT_GT(leaders, 50);
    EXPECT_LT(leaders, 1000);
}

// A radius of 0 makes the factor exactly 1 whatever the draw. The normals are cleared first, so
// unit length afterwards shows that they were computed anew.
TEST(EasyMeshJitter, ZeroRadiusOnlyRecomputesNormals)
{
    EasyMesh mesh;
    mesh.AppendBox(vec3(1, 1, 1));
    for (int i = 0; i < mesh.VertexCount(); ++i)
        mesh.Vertices()[i].normal = vec3(0);
    std::vector<vec3> before;
    for (MeshVertex const &v : mesh.Vertices())
        before.push_back(v.position);
    mesh.RadialJitter(0);
    for (int i = 0; i < mesh.VertexCount(); ++i)
    {
        EXPECT_EQ(mesh.Vertices()[i].position, before[i]);
        EXPECT_NEAR(length(mesh.Vertices()[i].normal), 1.f, 1e-6f);
    }
}

// Each corner moves by the given distance straight towards the average of the three, here (1, 1,
// 0); the first goes from the origin to about (0.071, 0.071, 0). The triangle's own normal lies
// along z, so the expected (0, 1, 0) shows that Chamfer does not derive normals from the face.
TEST(EasyMeshChamfer, MovesCornersTowardsTheCentre)
{
    EasyMesh mesh;
    mesh.PushVertex(vec3(0, 0, 0));
    mesh.PushVertex(vec3(3, 0, 0));
    mesh.PushVertex(vec3(0, 3, 0));
    mesh.PushTriangle(0, 1, 2, 0);
    mesh.Chamfer(0.1f);
    vec3 const corners[3] = { vec3(0, 0, 0), vec3(3, 0, 0), vec3(0, 3, 0) };
    for (int i = 0; i < 3; ++i)
    {
        vec3 expected = corners[i] + normalize(vec3(1, 1, 0) - corners[i]) * 0.1f;
        EXPECT_TRUE(Near(mesh.Vertices()[i].position, expected)) << "corner " << i;
        EXPECT_EQ(mesh.Vertices()[i].normal, vec3(0, 1, 0));
    }
    EXPECT_EQ(mesh.VertexCount(), 3);
    EXPECT_EQ(mesh.IndexCount(), 3);

    // On a box each face shrinks: every vertex moves inwards within its face.
    EasyMesh box;
    box.AppendBox(vec3(2, 2, 2));
    box.Chamfer(0.1f);
    for (MeshVertex const &v : box.Vertices())
    {
        // The faces lie 1 from the centre, so a dot product of 1 means the vertex has not left its
        // plane. The corners started at distance sqrt(3).
        EXPECT_NEAR(dot(v.position, v.normal), 1.f, 1e-6f);
        EXPECT_LT(length(v.position), std::sqrt(3.f));
    }
}

// The mirror must refuse as a whole: the mesh is marked as failed, while its vertex and index
// counts and its cursor keep their old values.
TEST(EasyMeshLimit, MirrorPastTheLimitAddsNothing)
{
    EasyMesh mesh;
    mesh.AppendSphere(30, 2); // 54,000 vertices: no room for a copy
    // Starts after the sphere is built, so the text compared below is the mirror's output alone.
    CaptureLog();
    mesh.MirrorX();
    std::string log = GetCapturedLog();
    EXPECT_TRUE(mesh.HasFailed());
    EXPECT_EQ(mesh.VertexCount(), 54000);
    EXPECT_EQ(mesh.IndexCount(), 54000);
    EXPECT_EQ(mesh.Cursor().vertex_start, 0);
    EXPECT_TRUE(IndicesInRange(mesh));
    EXPECT_EQ(log, "ERROR: EasyMesh: a mirror needs 108000 vertices in one mesh, more than the "
                   "limit of 65536 that 16-bit indices can address\n");
}

// Each statement runs in a child process, since a failed assertion ends it. Only one axis is out
// of range each time, 3 just above and -1 just below, so it is clear which check fired.
TEST(EasyMeshDeformDeath, AxesOutOfRangeAssert)
{
    EXPECT_DEATH(
        {
            EasyMesh mesh;
            mesh.Deform(DeformKind::Taper, 3, 0, 1, 1, 0, false);
        },
        AssertLine("easymesh/transforms/deform.cpp", "axis0 >= 0 && axis0 < 3"));
    EXPECT_DEATH(
        {
            EasyMesh mesh;
            mesh.Deform(DeformKind::Bend, 0, -1, 1, 1, 0, false);
        },
        AssertLine("easymesh/transforms/deform.cpp", "axis1 >= 0 && axis1 < 3"));
}
