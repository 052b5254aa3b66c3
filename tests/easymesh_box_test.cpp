// Boxes and the flat shapes (disc, stars, triangle, quad).

#include <gtest/gtest.h>

#include <cmath>

#include "easymesh/easymesh.h"
#include "support/mesh_checks.h"

using namespace ruk;
using ruk_test::Describe;
using ruk_test::FaceNormal;
using ruk_test::FacesPointAway;
using ruk_test::IndicesInRange;
using ruk_test::SignedVolume;
using ruk_test::Watertight;

namespace
{

vec4 const red(1, 0, 0, 1), blue(0, 0, 1, 1);

// A mesh whose build state has the two test colours.
struct Coloured : EasyMesh
{
    // Primitives take their vertex colours from the build state as they are appended, so both
    // colours must be set beforehand. Red is the normal colour; blue marks the vertices that a
    // fade argument selects.
    Coloured()
    {
        SetColor(red);
        SetBgColor(blue);
    }
};

bool Near(vec3 a, vec3 b, float eps = 1e-6f)
{
    return length(a - b) <= eps;
}

// Triangles from index `first` on all face +Y.
testing::AssertionResult FacesUp(EasyMesh const &mesh, int first = 0)
{
    // An index position divided by three is a triangle number, so `first` should be a multiple of
    // three.
    for (int t = first / 3; t < mesh.IndexCount() / 3; ++t)
    {
        vec3 n = FaceNormal(mesh, t);
        // The sideways parts are measured against n.y, so the normal need not have unit length.
        // The first condition also rejects a zero normal, as a triangle without area would give.
        if (n.y <= 0.f || std::fabs(n.x) > 1e-5f * n.y || std::fabs(n.z) > 1e-5f * n.y)
            return testing::AssertionFailure() << "triangle " << t << " faces " << Describe(n);
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST(EasyMeshBox, CountsAndClosedSurfaces)
{
    struct Case
    {
        vec3 size;
        // A positive chamfer is added outside the given size: 1 with 0.5 has half size 0.5 + 0.5 =
        // 1. A negative one is taken out of it, so 2 with -0.5 also has half size 1.
        float chamf;
        bool smooth;
        // Six faces of four vertices and two triangles give 24 and 12. A chamfer adds two
        // triangles for each of the 12 edges and one for each of the 8 corners, 32 more, which
        // makes 44. Smooth chamfers reuse the 24 vertices; flat ones have three of their own per
        // triangle: 24 + 32 * 3 = 120.
        int vertices, triangles;
        vec3 outer; // half size of the bounding box
    } const cases[] = {
        { vec3(2, 2, 2), 0, false, 24, 12, vec3(1, 1, 1) },
        { vec3(1, 2, 3), 0, true, 24, 12, vec3(0.5f, 1, 1.5f) },
        { vec3(1, 1, 1), 0.5f, true, 24, 44, vec3(1, 1, 1) },
        { vec3(1, 1, 1), 0.5f, false, 120, 44, vec3(1, 1, 1) },
        { vec3(2, 2, 2), -0.5f, true, 24, 44, vec3(1, 1, 1) },
        { vec3(2, 4, 6), -0.25f, false, 120, 44, vec3(1, 2, 3) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "box " << Describe(c.size) << " chamfer " << c.chamf
                                        << (c.smooth ? " smooth" : " flat"));
        EasyMesh mesh;
        mesh.AppendBox(c.size, c.chamf, c.smooth);
        EXPECT_EQ(mesh.VertexCount(), c.vertices);
        EXPECT_EQ(mesh.IndexCount(), 3 * c.triangles);
        EXPECT_TRUE(IndicesInRange(mesh));
        // The bounds start inside out, so the first vertex replaces both.
        vec3 lo(1e9f), hi(-1e9f);
        for (MeshVertex const &v : mesh.Vertices())
            for (int a = 0; a < 3; ++a)
            {
                lo[a] = std::min(lo[a], v.position[a]);
                hi[a] = std::max(hi[a], v.position[a]);
            }
        EXPECT_TRUE(Near(hi, c.outer)) << Describe(hi);
        EXPECT_TRUE(Near(lo, -c.outer)) << Describe(lo);
        // Testing against the origin works because the box is convex and centred there.
        EXPECT_TRUE(FacesPointAway(mesh, vec3(0)));
        EXPECT_TRUE(Watertight(mesh));
        EXPECT_GT(SignedVolume(mesh), 0.f);
    }
}

TEST(EasyMeshBox, FacesNormalsAndTextures)
{
    EasyMesh mesh;
    mesh.AppendBox(vec3(2, 2, 2));
    // Back, left, front, right, bottom, top, with their face numbers.
    vec3 const normals[6] = { vec3(0, 0, -1), vec3(-1, 0, 0), vec3(0, 0, 1),
                              vec3(1, 0, 0),  vec3(0, -1, 0), vec3(0, 1, 0) };
    // Bottom and top are appended in the opposite order to their face numbers, hence 5 before 4.
    int const faces[6] = { 0, 1, 2, 3, 5, 4 };
    int const corners[4] = { 3, 1, 0, 2 };
    // Each face owns four vertices in a row, so i / 4 is the face and i % 4 the corner within it.
    for (int i = 0; i < 24; ++i)
    {
        MeshVertex const &v = mesh.Vertices()[i];
        EXPECT_EQ(v.normal, normals[i / 4]) << "vertex " << i;
        // With a half size of 1 every vertex lies exactly 1 along its face's normal, which ties
        // position and normal to the same face.
        EXPECT_EQ(dot(v.position, normals[i / 4]), 1.f) << "vertex " << i;
        vec2 uv = EasyMesh::BuildTexCoord(2, corners[i % 4], faces[i / 4]);
        EXPECT_EQ(v.texcoord, vec4(uv.x, uv.y, uv.x, uv.y)) << "vertex " << i;
    }
    // Fixed values for one vertex, so that the test does not rest on BuildTexCoord alone.
    EXPECT_EQ(mesh.Vertices()[0].texcoord, vec4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(mesh.Vertices()[0].position, vec3(-1, -1, -1));
}

TEST(EasyMeshBox, NegativeChamferKeepsTheOuterSize)
{
    for (bool smooth : { false, true })
    {
        EasyMesh inner, outer;
        // The negative chamfer first takes 0.5 off both ends of each side, 2 - 2 * 0.5 = 1, and
        // then builds the same box as the call below. Hence the exact comparison of positions and
        // normals.
        inner.AppendBox(vec3(2, 2, 2), -0.5f, smooth);
        outer.AppendBox(vec3(1, 1, 1), 0.5f, smooth);
        ASSERT_EQ(inner.VertexCount(), outer.VertexCount());
        for (int i = 0; i < inner.VertexCount(); ++i)
        {
            EXPECT_EQ(inner.Vertices()[i].position, outer.Vertices()[i].position);
            EXPECT_EQ(inner.Vertices()[i].normal, outer.Vertices()[i].normal);
        }
    }
}

TEST(EasyMeshBox, ChamferFacets)
{
    // Flat: every chamfer facet carries its own face normal.
    EasyMesh flat;
    flat.AppendFlatChamfBox(vec3(1, 1, 1), 0.5f);
    // Triangles 0 to 11 are the six faces; the 32 of the chamfer follow.
    for (int t = 12; t < 44; ++t)
    {
        vec3 n = normalize(FaceNormal(flat, t));
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(Near(flat.Vertices()[flat.Indices()[3 * t + k]].normal, n, 1e-5f))
                << "triangle " << t;
    }
    // Smooth: the chamfer reuses the faces' vertices and their normals.
    EasyMesh smooth;
    smooth.AppendSmoothChamfBox(vec3(1, 1, 1), 0.5f);
    for (int i = 0; i < smooth.IndexCount(); ++i)
        EXPECT_LT(smooth.Indices()[i], 24);
    EXPECT_EQ(smooth.Vertices()[0].normal, vec3(0, 0, -1));
}

TEST(EasyMeshDisc, Layout)
{
    Coloured mesh;
    // The size is a diameter, so 2 puts the rim at distance 1. One centre and four rim vertices
    // make 5, and four triangles make 12 indices.
    mesh.AppendDisc(4, 2, 0);
    ASSERT_EQ(mesh.VertexCount(), 5);
    EXPECT_EQ(mesh.IndexCount(), 12);
    // The rim starts at +X and turns towards -Z, which is counter-clockwise seen from above.
    vec3 const rim[4] = { vec3(1, 0, 0), vec3(0, 0, -1), vec3(-1, 0, 0), vec3(0, 0, 1) };
    EXPECT_EQ(mesh.Vertices()[0].position, vec3(0));
    EXPECT_EQ(mesh.Vertices()[0].texcoord, vec4(0.5f, 0.5f, 0.5f, 0.5f));
    for (int i = 0; i < 4; ++i)
    {
        MeshVertex const &v = mesh.Vertices()[i + 1];
        EXPECT_TRUE(Near(v.position, rim[i])) << Describe(v.position);
        EXPECT_EQ(v.color, red);
        EXPECT_EQ(v.normal, vec3(0, 1, 0));
        // The texture circle follows the rim, centred on (0.5, 0.5).
        EXPECT_NEAR(v.texcoord.x, 0.5f + 0.5f * rim[i].x, 1e-6f);
        EXPECT_NEAR(v.texcoord.y, 0.5f + 0.5f * rim[i].z, 1e-6f);
    }
    EXPECT_EQ(mesh.Indices().Last(), 1); // the last triangle closes the fan
    EXPECT_TRUE(FacesUp(mesh));

    Coloured faded;
    faded.AppendDisc(6, 1, 1);
    EXPECT_EQ(faded.Vertices()[0].color, red);
    // The fade colours the whole rim and leaves the centre as it was.
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(faded.Vertices()[i].color, blue);

    // Without sides there is no rim, but the centre vertex is still added.
    for (int n : { 0, -1 })
    {
        EasyMesh empty;
        empty.AppendDisc(n, 1, 0);
        EXPECT_EQ(empty.VertexCount(), 1);
        EXPECT_EQ(empty.IndexCount(), 0);
    }
}

TEST(EasyMeshStar, Layout)
{
    Coloured mesh;
    // A centre plus two points per branch gives 1 + 2 * 5 = 11 vertices, and two triangles per
    // branch give 30 indices. The sizes 1 and 3 are diameters, so the radii are 0.5 and 1.5.
    mesh.AppendStar(5, 1, 3, 1, 0);
    ASSERT_EQ(mesh.VertexCount(), 11);
    EXPECT_EQ(mesh.IndexCount(), 30);
    EXPECT_TRUE(IndicesInRange(mesh));
    EXPECT_TRUE(FacesUp(mesh));
    EXPECT_EQ(mesh.Vertices()[0].color, red);
    for (int i = 1; i < 11; ++i)
    {
        MeshVertex const &v = mesh.Vertices()[i];
        bool tip = i % 2 == 0;
        EXPECT_EQ(v.color, tip ? blue : red) << "vertex " << i;
        EXPECT_NEAR(length(v.position), tip ? 1.5f : 0.5f, 1e-6f);
        // Branch k's inner point at 72k degrees, its tip 36 degrees further.
        float angle = (float)(i - 1) * 36.f * 3.14159265f / 180.f;
        // atan2 answers between -180 and 180 degrees, so the expected angle is brought into that
        // range: vertex 8 is at 7 * 36 = 252 degrees, which becomes -108. z is negated because the
        // points turn towards -Z.
        EXPECT_NEAR(std::atan2(-v.position.z, v.position.x), std::remainder(angle, 6.2831853f),
                    1e-5f);
        EXPECT_GE(v.texcoord.x, 0.f);
        EXPECT_LE(v.texcoord.x, 1.f);
    }
    // The last branch wraps round to the first inner point.
    EXPECT_EQ(mesh.Indices()[27], 1);

    Coloured inner_faded;
    // With the last two switches exchanged the fade moves from the tips to the inner points, which
    // have the odd numbers.
    inner_faded.AppendStar(3, 1, 3, 0, 1);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ(inner_faded.Vertices()[i].color, i % 2 ? blue : red);
}

TEST(EasyMeshStar, ExpandedStarLayout)
{
    Coloured mesh;
    mesh.AppendExpandedStar(4, 1, 3, 1);
    ASSERT_EQ(mesh.VertexCount(), 17);
    EXPECT_EQ(mesh.IndexCount(), 4 * 18);
    EXPECT_TRUE(IndicesInRange(mesh));
    EXPECT_TRUE(FacesUp(mesh));
    // Each branch has four points: inner and tip at 0.5 and 1.5, then the same two pushed out by
    // half the last argument, to 1 and 2. The outer pair takes the background colour.
    float const radius[4] = { 0.5f, 1.5f, 1.f, 2.f };
    for (int i = 1; i < 17; ++i)
    {
        MeshVertex const &v = mesh.Vertices()[i];
        EXPECT_EQ(v.color, (i - 1) % 4 >= 2 ? blue : red) << "vertex " << i;
        EXPECT_NEAR(length(v.position), radius[(i - 1) % 4], 1e-6f) << "vertex " << i;
    }
}

TEST(EasyMeshFlat, TriangleAndQuad)
{
    Coloured tri;
    // The size is the diameter of the circle through the corners, so each lies at distance 1. The
    // fade spares the first corner.
    tri.AppendTriangle(2, 1);
    ASSERT_EQ(tri.VertexCount(), 3);
    EXPECT_TRUE(FacesUp(tri));
    EXPECT_EQ(tri.Vertices()[0].position, vec3(0, 0, 1));
    EXPECT_EQ(tri.Vertices()[0].color, red);
    EXPECT_EQ(tri.Vertices()[1].color, blue);
    EXPECT_EQ(tri.Vertices()[2].color, blue);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(length(tri.Vertices()[i].position), 1.f, 1e-6f);
    // The triangle is equilateral in texture space too: with side 1 and its base at 1, the first
    // corner is at 1 - 0.866025 = 0.133975.
    EXPECT_EQ(tri.Vertices()[0].texcoord, vec4(0.5f, 0.133975f, 0.5f, 0.133975f));
    EXPECT_EQ(tri.Vertices()[2].texcoord, vec4(1, 1, 1, 1));

    Coloured quad;
    quad.AppendQuad(2, 0);
    ASSERT_EQ(quad.VertexCount(), 4);
    // Counter-clockwise seen from above, as the upward normal needs.
    vec3 const corners[4] = { vec3(-1, 0, -1), vec3(-1, 0, 1), vec3(1, 0, 1), vec3(1, 0, -1) };
    vec2 const uv[4] = { vec2(1, 0), vec2(0, 0), vec2(0, 1), vec2(1, 1) };
    for (int i = 0; i < 4; ++i)
    {
        MeshVertex const &v = quad.Vertices()[i];
        EXPECT_EQ(v.position, corners[i]);
        EXPECT_EQ(v.normal, vec3(0, 1, 0));
        EXPECT_EQ(v.texcoord, vec4(uv[i].x, uv[i].y, uv[i].x, uv[i].y));
        EXPECT_EQ(v.color, red);
    }
    EXPECT_TRUE(FacesUp(quad));

    Coloured faded;
    // The fade runs along X: the two corners on the +X side turn blue.
    faded.AppendQuad(1, 1);
    EXPECT_EQ(faded.Vertices()[1].color, red);
    EXPECT_EQ(faded.Vertices()[2].color, blue);
    EXPECT_EQ(faded.Vertices()[3].color, blue);
}
