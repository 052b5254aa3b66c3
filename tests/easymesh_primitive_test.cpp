// Sphere, capsule, torus, cog and cylinder.

#include <gtest/gtest.h>

#include <cmath>

#include "easymesh/easymesh.h"
#include "support/log_capture.h"
#include "support/mesh_checks.h"

using namespace ruk;
using ruk_test::CaptureLog;
using ruk_test::Describe;
using ruk_test::FaceNormal;
using ruk_test::FacesPointAway;
using ruk_test::GetCapturedLog;
using ruk_test::IndicesInRange;
using ruk_test::SignedVolume;
using ruk_test::Watertight;

namespace
{

float const pi = 3.14159265f;

// Every vertex normal is the unit face normal of the triangles naming it
// (the flat shading the primitives end with). Degenerate triangles, such as
// those at a cone's tip, have no normal and are skipped.
testing::AssertionResult NormalsAreFlat(EasyMesh const &mesh, int first = 0)
{
    // The parameter first counts indices, not triangles, so a value of 36 starts the check at
    // triangle 12.
    for (int t = first / 3; t < mesh.IndexCount() / 3; ++t)
    {
        // FaceNormal keeps the length of the cross product, twice the triangle's area, so a length
        // near zero marks a degenerate triangle. Normalising it would divide by almost nothing.
        if (length(FaceNormal(mesh, t)) < 1e-9f)
            continue;
        vec3 n = normalize(FaceNormal(mesh, t));
        for (int k = 0; k < 3; ++k)
        {
            // The normal is looked up through the index list, so a vertex shared by two triangles
            // in different planes fails for at least one of them. Sharing passes where the
            // triangles are coplanar, as in the two halves of a flat quad.
            vec3 vn = mesh.Vertices()[mesh.Indices()[3 * t + k]].normal;
            if (length(vn - n) > 1e-4f)
                return testing::AssertionFailure() << "triangle " << t << " faces " << Describe(n)
                                                   << ", corner " << k << " has " << Describe(vn);
        }
    }
    return testing::AssertionSuccess();
}

} // namespace

// The expected 60 * n * n is 20 * n * n triangles with three vertices each, so 5 divisions give
// 1500 vertices and as many indices. Equal counts go with flat shading, where neighbouring faces
// can't share a vertex because their normals differ.
TEST(EasyMeshSphere, CountsRadiusAndOrientation)
{
    struct Case
    {
        int n;
        float d;
    } const cases[] = { { 1, 2 }, { 2, 1 }, { 5, 4 }, { 4, 10 } };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sphere " << c.n << " " << c.d);
        EasyMesh mesh;
        mesh.AppendSphere(c.n, c.d);
        EXPECT_EQ(mesh.VertexCount(), 60 * c.n * c.n);
        EXPECT_EQ(mesh.IndexCount(), 60 * c.n * c.n);
        EXPECT_TRUE(IndicesInRange(mesh));
        float r = c.d * 0.5f;
        float worst = 0;
        for (MeshVertex const &v : mesh.Vertices())
            worst = std::max(worst, std::fabs(length(v.position) - r));
        // The tolerance grows with the radius because float error does: a diameter of 10 allows
        // 5e-5, a diameter of 1 allows 5e-6.
        EXPECT_LT(worst, r * 1e-5f);
        EXPECT_TRUE(FacesPointAway(mesh, vec3(0)));
        EXPECT_TRUE(NormalsAreFlat(mesh));
        EXPECT_TRUE(Watertight(mesh));
    }
}

TEST(EasyMeshSphere, PolesOnTheYAxisAndTextureSeam)
{
    EasyMesh mesh;
    mesh.SetColor(vec4(0.2f, 0.4f, 0.6f, 1));
    mesh.AppendSphere(4, 2);
    int poles = 0;
    for (MeshVertex const &v : mesh.Vertices())
    {
        // A vertex is a pole when it lies on the y axis. With a diameter of 2 it must then be at y
        // = 1 or y = -1.
        if (std::fabs(v.position.x) < 1e-6f && std::fabs(v.position.z) < 1e-6f)
        {
            ++poles;
            EXPECT_NEAR(std::fabs(v.position.y), 1.f, 1e-6f);
        }
        EXPECT_EQ(v.color, vec4(0.2f, 0.4f, 0.6f, 1));
        // The second pair of texture coordinates must repeat the first exactly. The vertical one
        // is also held to 0..1, while the horizontal one gets no such limit here because of the
        // seam checked below.
        EXPECT_EQ(v.texcoord.x, v.texcoord.z);
        EXPECT_EQ(v.texcoord.y, v.texcoord.w);
        EXPECT_GE(v.texcoord.y, -1e-6f);
        EXPECT_LE(v.texcoord.y, 1.f + 1e-6f);
    }
    // Without this count the pole check above would pass on a mesh with no vertex on the axis at
    // all.
    EXPECT_GT(poles, 0);

    // No triangle spans more than half the texture's width.
    for (int t = 0; t < mesh.IndexCount() / 3; ++t)
    {
        // Both start outside the expected range of u, so the first corner replaces them.
        float lo = 10, hi = -10;
        for (int k = 0; k < 3; ++k)
        {
            float u = mesh.Vertices()[mesh.Indices()[3 * t + k]].texcoord.x;
            lo = std::min(lo, u);
            hi = std::max(hi, u);
        }
        // At the seam, corners at 0.95 and 0.05 would span 0.9 and squeeze almost the whole
        // texture backwards into one triangle. Carrying on past the edge, 0.95 and 1.05, spans
        // 0.1.
        EXPECT_LE(hi - lo, 0.5f) << "triangle " << t;
    }
}

TEST(EasyMeshSphere, NothingForNoDivisions)
{
    for (int n : { 0, -3 })
    {
        EasyMesh mesh;
        mesh.AppendSphere(n, 2);
        EXPECT_EQ(mesh.VertexCount(), 0);
        EXPECT_EQ(mesh.IndexCount(), 0);
        // Zero or negative divisions are an empty request and not an error, unlike a count that
        // passes the vertex limit.
        EXPECT_FALSE(mesh.HasFailed());
    }
}

TEST(EasyMeshCapsule, OddDivisionsAndTheHalfHeightShift)
{
    EasyMesh mesh;
    mesh.AppendCapsule(2, 1, 2); // 2 divisions become 3
    // Three divisions give the same 540 vertices as a sphere of three: the straight part adds
    // none, as the triangles across the middle are stretched to cover it.
    EXPECT_EQ(mesh.VertexCount(), 60 * 9);
    EXPECT_TRUE(IndicesInRange(mesh));
    for (MeshVertex const &v : mesh.Vertices())
    {
        // Each half is a hemisphere of radius 1 moved 0.5 away from y = 0.
        vec3 centre(0, v.position.y > 0 ? 0.5f : -0.5f, 0);
        EXPECT_NEAR(length(v.position - centre), 1.f, 1e-5f) << Describe(v.position);
        // A height of 1 moves each half by 0.5, so no vertex may be left between the halves. A
        // vertex at y = 0 would belong to neither, and the choice of centre by the sign of y
        // relies on there being none.
        EXPECT_GE(std::fabs(v.position.y), 0.5f - 1e-6f);
        EXPECT_GE(1.f - v.texcoord.y, -1e-6f);
        EXPECT_LE(1.f - v.texcoord.y, 1.f + 1e-6f);
    }
    EXPECT_TRUE(FacesPointAway(mesh, vec3(0)));
    EXPECT_TRUE(NormalsAreFlat(mesh));
}

TEST(EasyMeshCapsule, NegativeHeightRemapsTexturesButMovesNothing)
{
    EasyMesh capsule, sphere;
    // The 2 divisions are raised to 3, so the sphere to compare with has 3. Positions are compared
    // for exact equality, vertex by vertex, which also pins the order in which they are made.
    capsule.AppendCapsule(2, -1, 2);
    sphere.AppendSphere(3, 2);
    ASSERT_EQ(capsule.VertexCount(), sphere.VertexCount());
    bool some_v_differs = false;
    for (int i = 0; i < sphere.VertexCount(); ++i)
    {
        EXPECT_EQ(capsule.Vertices()[i].position, sphere.Vertices()[i].position);
        EXPECT_EQ(capsule.Vertices()[i].texcoord.x, sphere.Vertices()[i].texcoord.x);
        // One differing vertex is enough, since some may keep their coordinate under the
        // remapping.
        some_v_differs |= capsule.Vertices()[i].texcoord.y != sphere.Vertices()[i].texcoord.y;
    }
    EXPECT_TRUE(some_v_differs);
}

TEST(EasyMeshTorus, CoversTheTubeOnce)
{
    struct Case
    {
        int n;
        float d1, d2;
    } const cases[] = { { 20, 2, 5 }, { 10, 1, 3 }, { 12, 4, 6 } };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "torus " << c.n << " " << c.d1 << " " << c.d2);
        EasyMesh mesh;
        mesh.AppendTorus(c.n, c.d1, c.d2);
        // The surface is n * n quads with four vertices of their own and two triangles each. For
        // 20 divisions that is 1600 vertices and 2400 indices.
        EXPECT_EQ(mesh.VertexCount(), 4 * c.n * c.n);
        EXPECT_EQ(mesh.IndexCount(), 6 * c.n * c.n);
        EXPECT_TRUE(IndicesInRange(mesh));

        // The diameters are those of the hole and of the outer edge. For 2 and 5 the ring radius
        // is 1.75 and the tube radius 0.75, which gives back 1.75 - 0.75 = 1 and 1.75 + 0.75 =
        // 2.5, half of each diameter.
        float ring = (c.d1 + c.d2) * 0.25f, tube = (c.d2 - c.d1) * 0.25f;
        float umax = 0;
        for (MeshVertex const &v : mesh.Vertices())
        {
            vec3 p = v.position;
            // This is the horizontal distance from the ring. Together with y it forms a right
            // triangle whose hypotenuse is the distance from the tube's centre line.
            float off = std::sqrt(p.x * p.x + p.z * p.z) - ring;
            EXPECT_NEAR(std::sqrt(off * off + p.y * p.y), tube, 1e-5f) << Describe(p);
            umax = std::max(umax, v.texcoord.x);
            EXPECT_EQ(v.texcoord.x, v.texcoord.z);
        }
        // The last quads must end at u = 1 and not wrap round to 0, or they would show the texture
        // reversed.
        EXPECT_EQ(umax, 1.f);

        // Outward: away from the nearest point of the ring.
        for (int t = 0; t < mesh.IndexCount() / 3; ++t)
        {
            vec3 centroid(0);
            for (int k = 0; k < 3; ++k)
                centroid += mesh.Vertices()[mesh.Indices()[3 * t + k]].position * (1.f / 3);
            // Dropping y and scaling to the ring radius gives the closest point of the tube's
            // centre line. The origin won't do as a reference, because faces on the inside of the
            // hole rightly point towards the axis.
            vec3 nearest = normalize(vec3(centroid.x, 0, centroid.z)) * ring;
            vec3 n = FaceNormal(mesh, t);
            if (length(n) > 1e-9f)
            {
                EXPECT_GT(dot(n, centroid - nearest), 0.f) << "triangle " << t;
            }
        }
        EXPECT_TRUE(NormalsAreFlat(mesh));
        EXPECT_TRUE(Watertight(mesh));
        float volume = 2 * pi * pi * ring * tube * tube;
        // Flat facets lie inside the true surface, so the mesh holds less than the formula says.
        // With 10 divisions and diameters 1 and 3 the formula gives about 4.93 and the mesh about
        // 4.32, within the quarter allowed. A positive result also confirms the outward winding.
        EXPECT_NEAR(SignedVolume(mesh), volume, volume * 0.25f);
    }
}

namespace
{

// A cog of 12 teeth whose faces lie at y = 5 and y = -5. The hole has radius 2.5, the root circle
// radius 10, and the teeth reach (20 + 5) / 2 = 12.5. The two defaulted arguments are the ones
// other tests vary.
void AppendDemoCog(EasyMesh &mesh, float d12 = 5, int offset = 0)
{
    mesh.AppendCog(12, 10, 5, 5, 20, 20, d12, 5, 0.1f, offset);
}

} // namespace

TEST(EasyMeshCog, CountsColoursAndClosedSurface)
{
    EasyMesh mesh;
    mesh.SetColor(vec4(1, 0, 0, 1));
    mesh.SetBgColor(vec4(0, 0, 1, 1));
    AppendDemoCog(mesh);
    EXPECT_EQ(mesh.VertexCount(), 36 * 12);
    EXPECT_EQ(mesh.IndexCount(), 72 * 12);
    EXPECT_TRUE(IndicesInRange(mesh));
    for (int i = 0; i < mesh.VertexCount(); ++i)
    {
        // Each tooth owns 36 vertices: 12 points in three copies, so that a point can carry a
        // different normal for each face it borders. Points 0 to 5 are on the top and 6 to 11 on
        // the bottom. Vertex 58 is 22 within its tooth, hence point 7, on the bottom.
        int point = (i % 36) / 3;
        MeshVertex const &v = mesh.Vertices()[i];
        EXPECT_EQ(v.color, point >= 6 ? vec4(0, 0, 1, 1) : vec4(1, 0, 0, 1)) << "vertex " << i;
        EXPECT_EQ(v.position.y, point >= 6 ? -5.f : 5.f) << "vertex " << i;
        float radius = std::sqrt(v.position.x * v.position.x + v.position.z * v.position.z);
        EXPECT_GE(radius, 2.5f - 1e-5f);
        EXPECT_LE(radius, 12.5f + 1e-4f);
        EXPECT_EQ(v.texcoord.x, v.texcoord.z);
    }
    EXPECT_TRUE(NormalsAreFlat(mesh));
    EXPECT_TRUE(Watertight(mesh));
    // Ring between the hole and the root circle, plus the teeth.
    EXPECT_GT(SignedVolume(mesh), 0.95f * pi * (100 - 6.25f) * 10);
    // The ceiling is a solid ring out to the tooth tips, about 4712, which the gaps between teeth
    // keep out of reach. The floor is about 2798, where the factor 0.95 allows for straight edges
    // cutting inside the root circle.
    EXPECT_LT(SignedVolume(mesh), pi * (12.5f * 12.5f - 6.25f) * 10);
}

TEST(EasyMeshCog, OffsetOneTurnsByHalfATooth)
{
    EasyMesh plain, turned;
    AppendDemoCog(plain);
    AppendDemoCog(turned, 5, 1);
    ASSERT_EQ(plain.VertexCount(), turned.VertexCount());
    // One tooth takes 360 / 12 = 30 degrees, so half a tooth is 15. The turn must change positions
    // and leave the index list as it was.
    mat3 half = mat3::rotate(180.f / 12, 0, 1, 0);
    for (int i = 0; i < plain.VertexCount(); ++i)
        EXPECT_LT(length(half * plain.Vertices()[i].position - turned.Vertices()[i].position),
                  1e-4f)
            << "vertex " << i;
    for (int i = 0; i < plain.IndexCount(); ++i)
        EXPECT_EQ(plain.Indices()[i], turned.Indices()[i]);
}

TEST(EasyMeshCog, NegativeToothLengthSwapsTopAndBottom)
{
    EasyMesh mesh;
    // The point numbering is the same as in the count test, but the expected heights are
    // exchanged.
    AppendDemoCog(mesh, -5);
    for (int i = 0; i < mesh.VertexCount(); ++i)
        EXPECT_EQ(mesh.Vertices()[i].position.y, (i % 36) / 3 >= 6 ? 5.f : -5.f);
}

TEST(EasyMeshCylinder, Counts)
{
    struct Case
    {
        int n;
        float h, d1, d2;
        int dualside, smooth, close;
        // Each side takes two vertices when smooth and four when faceted, and two triangles, or
        // four when dualside, which reuses the vertices. Closing adds two discs of n + 1 vertices
        // and n triangles: 8 smooth sides give 16 + 18 = 34 vertices and 16 + 16 = 32 triangles. A
        // diameter of 0 changes no count. Closing with zero sides leaves the two disc centres, and
        // a negative count leaves nothing.
        int vertices, triangles;
    } const cases[] = {
        { 4, 2, 2, 2, 0, 1, 0, 8, 8 },   { 4, 2, 2, 2, 0, 0, 0, 16, 8 },
        { 6, 2, 2, 1, 1, 1, 0, 12, 24 }, { 6, 2, 2, 1, 1, 0, 0, 24, 24 },
        { 8, 2, 2, 0, 0, 1, 1, 34, 32 }, { 8, 2, 2, 2, 1, 0, 1, 50, 48 },
        { 0, 2, 2, 2, 0, 0, 1, 2, 0 },   { -2, 2, 2, 2, 0, 1, 0, 0, 0 },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "cylinder " << c.n << " " << c.h << " " << c.d1 << " " << c.d2 << " "
                     << c.dualside << " " << c.smooth << " " << c.close);
        EasyMesh mesh;
        mesh.AppendCylinder(c.n, c.h, c.d1, c.d2, c.dualside, c.smooth, c.close);
        EXPECT_EQ(mesh.VertexCount(), c.vertices);
        EXPECT_EQ(mesh.IndexCount(), 3 * c.triangles);
        EXPECT_TRUE(IndicesInRange(mesh));
    }
}

TEST(EasyMeshCylinder, SmoothSquareHasAxisNormals)
{
    EasyMesh mesh;
    mesh.AppendCylinder(4, 2, 2, 2, 0, 1, 0);
    vec3 const expected[4] = { vec3(1, 0, 0), vec3(0, 0, -1), vec3(-1, 0, 0), vec3(0, 0, 1) };
    for (int i = 0; i < 8; ++i)
    {
        MeshVertex const &v = mesh.Vertices()[i];
        // Vertices come in pairs, bottom then top, so i / 2 is the corner and an odd i is the top.
        // Smooth normals point through the corners, which lie on the x and z axes here.
        EXPECT_LT(length(v.normal - expected[i / 2]), 1e-6f) << "vertex " << i;
        EXPECT_NEAR(length(v.position - vec3(0, v.position.y, 0)), 1.f, 1e-6f);
        EXPECT_NEAR(v.position.y, i % 2 ? 1.f : -1.f, 1e-6f);
    }
    EXPECT_TRUE(FacesPointAway(mesh, vec3(0)));
}

// The side normal is the exact outward normal of the slanted side, also
// for a truncated cone: faceted sides carry their face normal, smooth ones a
// normal square to the side's generator line. (A negative height turns the
// winding inside out but the normals still face away from the axis.)
TEST(EasyMeshCylinder, SlantNormals)
{
    struct Case
    {
        float h, d1, d2;
    } const cases[] = { { 2, 2, 2 }, { 2, 3, 1 }, { 1, 1, 4 },
                        { 3, 2, 0 }, { 2, 0, 2 }, { -2, 3, 1 } };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " d1 " << c.d1 << " d2 " << c.d2);
        EasyMesh faceted;
        faceted.AppendCylinder(8, c.h, c.d1, c.d2, 0, 0, 0);
        // With a negative height the winding is reversed, so the face normals would be opposite to
        // the stored ones.
        if (c.h > 0)
        {
            EXPECT_TRUE(NormalsAreFlat(faceted));
        }
        // The y part is left out because a slanted side tilts its normal up or down. At a cone's
        // tip the position is on the axis and the sum is 0, hence a bound just below zero.
        for (MeshVertex const &v : faceted.Vertices())
            EXPECT_GT(v.normal.x * v.position.x + v.normal.z * v.position.z, -1e-6f)
                << "faces outwards";

        EasyMesh smooth;
        smooth.AppendCylinder(8, c.h, c.d1, c.d2, 0, 1, 0);
        for (int i = 0; i < smooth.VertexCount(); i += 2)
        {
            MeshVertex const &bottom = smooth.Vertices()[i], &top = smooth.Vertices()[i + 1];
            EXPECT_EQ(bottom.normal, top.normal);
            EXPECT_NEAR(length(bottom.normal), 1.f, 1e-6f);
            // The pair spans one generator line. For height 2 and diameters 3 and 1 it goes 1
            // inwards and 2 up, and a normal of 2 outwards and 1 up gives -2 + 2 = 0.
            EXPECT_NEAR(dot(bottom.normal, top.position - bottom.position), 0.f, 1e-5f);
        }
    }
}

TEST(EasyMeshCylinder, ClosedCylinderKeepsColoursAndCursors)
{
    EasyMesh mesh;
    mesh.SetColor(vec4(1, 0, 0, 1));
    mesh.SetBgColor(vec4(0, 1, 0, 1));
    mesh.MeshOpen();
    mesh.AppendCylinder(16, 2, 2, 2, 0, 0, 1);
    // MeshOpen made the second cursor. Building the caps must leave neither an extra bracket open
    // nor the caller's bracket closed.
    EXPECT_EQ(mesh.Cursors().Count(), 2);
    EXPECT_EQ(mesh.Cursor().vertex_start, 0);
    // The top cap is drawn in the second colour, yet both current colours must read as they were
    // set, or the next primitive would come out wrong.
    EXPECT_EQ(mesh.BuildState().color, vec4(1, 0, 0, 1));
    EXPECT_EQ(mesh.BuildState().color2, vec4(0, 1, 0, 1));
    EXPECT_TRUE(IndicesInRange(mesh));
    EXPECT_TRUE(FacesPointAway(mesh, vec3(0)));
    EXPECT_TRUE(Watertight(mesh));
    // The cross-section is a polygon of 16 triangles, each of area sin(22.5 degrees) / 2, about
    // 3.06 in all. Times the height of 2 that is 6.12, where a true cylinder has 6.28.
    float volume = 8 * std::sin(2 * pi / 16) * 2;
    EXPECT_NEAR(SignedVolume(mesh), volume, 1e-4f);

    // Caps: the bottom disc in the first colour facing down, the top one in
    // the second facing up.
    int caps = 64;
    // The 16 faceted sides take 64 vertices, and each cap takes 16 on its rim plus a centre. The
    // bottom cap is therefore 64 to 80 and the top one 81 to 97.
    for (int i = caps; i < caps + 17; ++i)
    {
        EXPECT_NEAR(mesh.Vertices()[i].position.y, -1.f, 1e-6f);
        EXPECT_LT(length(mesh.Vertices()[i].normal - vec3(0, -1, 0)), 1e-6f);
        EXPECT_EQ(mesh.Vertices()[i].color, vec4(1, 0, 0, 1));
    }
    for (int i = caps + 17; i < caps + 34; ++i)
    {
        EXPECT_NEAR(mesh.Vertices()[i].position.y, 1.f, 1e-6f);
        EXPECT_EQ(mesh.Vertices()[i].normal, vec3(0, 1, 0));
        EXPECT_EQ(mesh.Vertices()[i].color, vec4(0, 1, 0, 1));
    }
    // Side: bottom ring first colour, top ring second.
    for (int i = 0; i < caps; ++i)
        EXPECT_EQ(mesh.Vertices()[i].color, i % 2 ? vec4(0, 1, 0, 1) : vec4(1, 0, 0, 1));
}

// A primitive too big for 16-bit indices fails at once and adds nothing.
TEST(EasyMeshLimit, HugePrimitivesFailFast)
{
    struct Case
    {
        char const *name;
        // The lambdas capture nothing, so they convert to plain function pointers. Several sizes
        // are just past the limit: 34 divisions need 69360 sphere vertices, 129 need 66564 for a
        // torus and 1821 teeth need 65556. For 2147483647 divisions 60 * n * n overflows even 64
        // bits, so a plain product could wrap to a small number and slip through.
        void (*append)(EasyMesh &);
    } const cases[] = {
        { "a sphere", [](EasyMesh &m) { m.AppendSphere(1000000, 2); } },
        { "a sphere", [](EasyMesh &m) { m.AppendSphere(2147483647, 2); } },
        { "a sphere", [](EasyMesh &m) { m.AppendSphere(34, 2); } },
        { "a capsule", [](EasyMesh &m) { m.AppendCapsule(40000, 1, 2); } },
        { "a torus", [](EasyMesh &m) { m.AppendTorus(1000000, 1, 2); } },
        { "a torus", [](EasyMesh &m) { m.AppendTorus(129, 1, 2); } },
        { "a cog", [](EasyMesh &m) { m.AppendCog(1821, 1, 1, 1, 2, 2, 1, 1, 0.1f, 0); } },
        { "a cylinder", [](EasyMesh &m) { m.AppendCylinder(2147483647, 1, 1, 1, 1, 0, 1); } },
        { "a disc", [](EasyMesh &m) { m.AppendDisc(65536, 1, 0); } },
        { "a star", [](EasyMesh &m) { m.AppendStar(40000, 1, 2, 0, 0); } },
        { "an expanded star", [](EasyMesh &m) { m.AppendExpandedStar(20000, 1, 2, 1); } },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.name);
        EasyMesh mesh;
        // The box puts 24 vertices and 36 indices in first, so a failure that cleared the mesh
        // would show as well as one that left half a primitive behind.
        mesh.AppendBox(vec3(1), 0, false);
        CaptureLog();
        c.append(mesh);
        std::string log = GetCapturedLog();
        EXPECT_TRUE(mesh.HasFailed());
        EXPECT_EQ(mesh.VertexCount(), 24);
        EXPECT_EQ(mesh.IndexCount(), 36);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the log begins with the message.
        EXPECT_EQ(log.rfind(std::string("ERROR: EasyMesh: ") + c.name + " needs ", 0), 0u) << log;
        EXPECT_NE(log.find("more than the limit of 65536"), std::string::npos) << log;
    }

    // The largest sphere and torus that fit are built.
    EasyMesh sphere, torus;
    sphere.AppendSphere(33, 2);
    torus.AppendTorus(128, 1, 2);
    EXPECT_FALSE(sphere.HasFailed());
    // 33 divisions give 65340 vertices. The torus fills the limit exactly, and its last vertex,
    // 65535, is the largest number a 16-bit index can hold.
    EXPECT_EQ(sphere.VertexCount(), 60 * 33 * 33);
    EXPECT_EQ(torus.VertexCount(), 65536);
    EXPECT_TRUE(IndicesInRange(torus));
}
