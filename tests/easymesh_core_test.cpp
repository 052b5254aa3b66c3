/*
 * Checks how a mesh is built up by hand: vertices take the current build state as they are pushed,
 * indices are stored relative to a base, and a stack of cursors decides which part a transform
 * reaches. Each test starts from a fresh mesh and compares the stored arrays with exact values, so
 * the chosen coordinates are ones that floats hold exactly. The last tests fill a mesh up to its
 * vertex limit and follow what happens after it fails. There the log is captured just before the
 * call under test, so that the messages belong to that call.
 */
#include <gtest/gtest.h>

#include "easymesh/easymesh.h"
#include "support/death.h"
#include "support/log_capture.h"
#include "support/mesh_checks.h"

using namespace ruk;
using ruk_test::AssertLine;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;
using ruk_test::IndicesInRange;

namespace
{

// Array's own bounds checks are what stop the bad calls in the death tests, so the expected
// assertion names this header rather than a mesh source.
char const array_h[] = "ruk/base/array.h";

// Copies the indices from first onwards into a vector, so a whole list can be compared in one
// check. A first at or past the end gives an empty list.
std::vector<int> IndexList(EasyMesh const &mesh, int first = 0)
{
    std::vector<int> out;
    for (int i = first; i < mesh.IndexCount(); ++i)
        out.push_back(mesh.Indices()[i]);
    return out;
}

} // namespace

TEST(EasyMeshModel, NewMeshHasOneCursorAndDefaultState)
{
    EasyMesh mesh;
    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_EQ(mesh.IndexCount(), 0);
    ASSERT_EQ(mesh.Cursors().Count(), 1);
    EXPECT_EQ(mesh.Cursor().vertex_start, 0);
    EXPECT_EQ(mesh.Cursor().index_start, 0);
    EXPECT_EQ(mesh.GpuData(), nullptr);
    EXPECT_FALSE(mesh.HasFailed());

    mesh.PushVertex(vec3(1, 2, 3));
    MeshVertex const &v = mesh.Vertices()[0];
    EXPECT_EQ(v.position, vec3(1, 2, 3));
    EXPECT_EQ(v.normal, vec3(0, 1, 0));
    EXPECT_EQ(v.color, vec4(0, 0, 0, 1));
    EXPECT_EQ(v.texcoord, vec4(0, 0, 0, 0));
    EXPECT_EQ(v.reserved_floats, vec4(0, 0, 0, 0));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(v.reserved_ints[k], 0);
}

TEST(EasyMeshModel, ColoursApplyToLaterVerticesOnly)
{
    EasyMesh mesh;
    mesh.PushVertex(vec3(0));
    mesh.SetColor(vec4(1, 0.5f, 0.25f, 1));
    // The background colour lands in color2 of the build state and must not leak into the colour
    // of the vertex pushed next.
    mesh.SetBgColor(vec4(0, 1, 0, 1));
    mesh.PushVertex(vec3(0));
    EXPECT_EQ(mesh.Vertices()[0].color, vec4(0, 0, 0, 1));
    EXPECT_EQ(mesh.Vertices()[1].color, vec4(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(mesh.BuildState().color2, vec4(0, 1, 0, 1));

    // A colour set inside a bracket stays current after it.
    mesh.MeshOpen();
    mesh.SetColor(vec4(0, 0, 1, 1));
    mesh.MeshClose();
    mesh.PushVertex(vec3(0));
    EXPECT_EQ(mesh.Vertices()[2].color, vec4(0, 0, 1, 1));
}

TEST(EasyMeshModel, BracketsLimitTheRange)
{
    EasyMesh mesh;
    mesh.MeshOpen();
    mesh.PushVertex(vec3(0));
    mesh.MeshClose();
    mesh.MeshOpen();
    mesh.PushVertex(vec3(0));
    // One vertex existed when this bracket opened, so its range starts at 1.
    EXPECT_EQ(mesh.Cursor().vertex_start, 1);
    mesh.Translate(vec3(1, 0, 0)); // only the second bracket's vertex
    mesh.MeshClose();
    EXPECT_EQ(mesh.Vertices()[0].position, vec3(0, 0, 0));
    EXPECT_EQ(mesh.Vertices()[1].position, vec3(1, 0, 0));

    // Closing a bracket brings back the cursor below it, here the initial one at 0, so the range
    // covers everything again.
    mesh.Translate(vec3(0, 1, 0)); // after both brackets: both vertices
    EXPECT_EQ(mesh.Vertices()[0].position, vec3(0, 1, 0));
    EXPECT_EQ(mesh.Vertices()[1].position, vec3(1, 1, 0));

    // Nested brackets nest ranges.
    mesh.MeshOpen();
    mesh.PushVertex(vec3(0));
    mesh.MeshOpen();
    mesh.PushVertex(vec3(0));
    mesh.Translate(vec3(0, 0, 1));
    mesh.MeshClose();
    // The outer range starts at vertex 2 and includes the inner bracket's vertex. Vertex 3 is
    // therefore moved twice and ends at z = 2, vertex 2 once.
    mesh.Translate(vec3(0, 0, 1));
    mesh.MeshClose();
    EXPECT_EQ(mesh.Vertices()[2].position, vec3(0, 0, 1));
    EXPECT_EQ(mesh.Vertices()[3].position, vec3(0, 0, 2));
    EXPECT_EQ(mesh.Cursors().Count(), 1);
}

TEST(EasyMeshModel, TrianglesAndQuads)
{
    EasyMesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.PushVertex(vec3((float)i, 0, 0));
    // The last argument is a base added to each index: 0, 1, 2 with base 3 are stored as 3, 4, 5.
    mesh.PushTriangle(0, 1, 2, 3);
    // A quad becomes the triangles (0, 1, 2) and (3, 0, 2), which with base 4 gives 4, 5, 6 and 7,
    // 4, 6.
    mesh.PushQuad(0, 1, 2, 3, 4);
    EXPECT_EQ(IndexList(mesh), (std::vector<int>{ 3, 4, 5, 4, 5, 6, 7, 4, 6 }));

    // Stored values are truncated to 16 bits.
    mesh.PushTriangle(0, 1, 65536, 2);
    // 65536 + 2 = 65538 wraps to 2. Starting at 9 skips the three triangles stored above.
    EXPECT_EQ(IndexList(mesh, 9), (std::vector<int>{ 2, 3, 2 }));
}

TEST(EasyMeshModel, CopiesMakeFreshVerticesInOrder)
{
    EasyMesh mesh;
    for (int i = 0; i < 4; ++i)
        mesh.PushVertex(vec3((float)i, 0, 0));
    mesh.PushQuadCopies(0, 1, 2, 3, 0);
    EXPECT_EQ(mesh.VertexCount(), 10);
    EXPECT_EQ(IndexList(mesh), (std::vector<int>{ 4, 5, 6, 7, 8, 9 }));
    // The six copies follow the quad's two triangles, so corners 0 and 2 are each copied twice.
    // Position x tells which source a copy came from.
    float const source[6] = { 0, 1, 2, 3, 0, 2 };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(mesh.Vertices()[4 + k].position.x, source[k]);

    // The base applies to the source vertices: 2, 1, 0 with base 1 copies vertices 3, 2, 1.
    mesh.PushTriangleCopies(2, 1, 0, 1);
    EXPECT_EQ(IndexList(mesh, 6), (std::vector<int>{ 10, 11, 12 }));
    EXPECT_EQ(mesh.Vertices()[10].position.x, 3);
    EXPECT_EQ(mesh.Vertices()[12].position.x, 1);
}

TEST(EasyMeshModel, FlatNormals)
{
    EasyMesh mesh;
    mesh.PushVertex(vec3(0, 0, 0));
    mesh.PushVertex(vec3(2, 0, 0));
    mesh.PushVertex(vec3(0, 3, 0));
    mesh.PushVertex(vec3(1, 1, 1)); // degenerate: two equal corners
    mesh.PushTriangle(0, 1, 2, 0);
    mesh.PushTriangle(3, 3, 0, 0);
    // An empty index range touches nothing, so the default normal stays.
    mesh.ComputeFlatNormals(0, 0);
    EXPECT_EQ(mesh.Vertices()[0].normal, vec3(0, 1, 0));

    mesh.ComputeFlatNormals(0, 3);
    // The edges (2, 0, 0) and (0, 3, 0) have the cross product (0, 0, 6), which normalises to (0,
    // 0, 1).
    EXPECT_EQ(mesh.Vertices()[1].normal, vec3(0, 0, 1));
    EXPECT_EQ(mesh.Vertices()[3].normal, vec3(0, 1, 0)); // not in the range

    // Shared vertices end with the normal of the last triangle naming them.
    mesh.ComputeFlatNormals(0, 6);
    // The degenerate triangle comes last and gives a zero normal, not NaN, to its vertices 3 and
    // 0. Vertex 1 belongs to the first triangle alone and keeps that one's normal.
    EXPECT_EQ(mesh.Vertices()[0].normal, vec3(0, 0, 0));
    EXPECT_EQ(mesh.Vertices()[3].normal, vec3(0, 0, 0));
    EXPECT_EQ(mesh.Vertices()[1].normal, vec3(0, 0, 1));
}

TEST(EasyMeshModel, MidpointAveragesEveryFloatAndTakesTheSecondInts)
{
    EasyMesh mesh;
    mesh.SetColor(vec4(1, 0, 0, 1));
    mesh.PushVertex(vec3(0, 0, 0));
    mesh.SetLastVertexNormal(vec3(1, 0, 0));
    mesh.SetLastVertexTexCoord(vec2(0, 1));
    mesh.Vertices()[0].reserved_ints[0] = 7;
    mesh.Vertices()[0].reserved_floats = vec4(2, 2, 2, 2);
    mesh.SetColor(vec4(0, 0, 1, 0));
    mesh.PushVertex(vec3(2, 4, 6));
    mesh.SetLastVertexTexCoord2(vec2(1, 1));
    mesh.Vertices()[1].reserved_ints[0] = 9;

    mesh.PushMidpointVertex(0, 1);
    MeshVertex const &m = mesh.Vertices()[2];
    EXPECT_EQ(m.position, vec3(1, 2, 3));
    EXPECT_EQ(m.normal, vec3(0.5f, 0.5f, 0)); // not renormalised
    EXPECT_EQ(m.color, vec4(0.5f, 0, 0.5f, 0.5f));
    // The first pair is (0, 1) and (0, 0), the second (0, 0) and (1, 1): a pair that was never set
    // counts as zero in the average.
    EXPECT_EQ(m.texcoord, vec4(0, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(m.reserved_floats, vec4(1, 1, 1, 1));
    EXPECT_EQ(m.reserved_ints[0], 9);
}

TEST(EasyMeshModel, LastVertexSetters)
{
    EasyMesh mesh;
    mesh.PushVertex(vec3(0));
    mesh.PushVertex(vec3(0));
    mesh.SetLastVertexNormal(vec3(0, 0, 1));
    mesh.SetLastVertexColor(vec4(1, 1, 0, 1));
    // This setter writes x and y, SetLastVertexTexCoord2 writes z and w.
    mesh.SetLastVertexTexCoord(vec2(0.25f, 0.5f));
    mesh.SetLastVertexTexCoord2(vec2(0.75f, 1));
    mesh.SetLastVertexTexCoord(vec2(0.125f, 0.5f)); // keeps the second pair
    MeshVertex const &v = mesh.Vertices()[1];
    EXPECT_EQ(v.normal, vec3(0, 0, 1));
    EXPECT_EQ(v.color, vec4(1, 1, 0, 1));
    EXPECT_EQ(v.texcoord, vec4(0.125f, 0.5f, 0.75f, 1));
    EXPECT_EQ(mesh.Vertices()[0].normal, vec3(0, 1, 0));
}

TEST(EasyMeshModel, TexCoordLayouts)
{
    // In layout 1 corners 0 to 3 span the unit square, whatever the face. Layout 2 halves that
    // square and shifts it by face: faces 0 and 2 share the cell at (0, 0), 1 and 3 the one at
    // (0.5, 0), 4 has (0, 0.5) and 5 has (0.5, 0.5). So face 4, corner 3 is (0, 0.5) + (0.5, 0.5)
    // = (0.5, 1). Layouts 0 and 3 give zero.
    struct Case
    {
        int layout, corner, face;
        vec2 expected;
    } const cases[] = {
        { 1, 0, 0, vec2(0, 0) },       { 1, 1, 9, vec2(1, 0) },       { 1, 2, 0, vec2(0, 1) },
        { 1, 3, 0, vec2(1, 1) },       { 1, 4, 0, vec2(0, 0) },       { 2, 3, 4, vec2(0.5f, 1) },
        { 2, 0, 0, vec2(0, 0) },       { 2, 3, 0, vec2(0.5f, 0.5f) }, { 2, 0, 1, vec2(0.5f, 0) },
        { 2, 3, 2, vec2(0.5f, 0.5f) }, { 2, 1, 3, vec2(1, 0) },       { 2, 0, 5, vec2(0.5f, 0.5f) },
        { 2, 3, 5, vec2(1, 1) },       { 0, 3, 0, vec2(0, 0) },       { 3, 1, 0, vec2(0, 0) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "layout " << c.layout << " corner " << c.corner << " face " << c.face);
        EXPECT_EQ(EasyMesh::BuildTexCoord(c.layout, c.corner, c.face), c.expected);
        EXPECT_EQ(EasyMesh::BuildTexCoord2(c.layout, c.corner, c.face), c.expected);
    }
}

TEST(EasyMeshModelDeath, BadNumbersAndEmptyStacksAssert)
{
    EXPECT_DEATH(
        {
            EasyMesh mesh;
            mesh.SetLastVertexColor(vec4(1));
        },
        AssertLine(array_h, "m_count > 0"));
    // With one vertex, index 1 is the first one out of range. The second half of the condition
    // lets index 0 through on an empty array.
    EXPECT_DEATH(
        {
            EasyMesh mesh;
            mesh.PushVertex(vec3(0));
            mesh.PushVertexCopy(1);
        },
        AssertLine(array_h, "(unsigned)n < (unsigned)m_count || (!n && !m_count)"));
    // A fresh mesh has a single cursor, so an unmatched close empties the stack and leaves
    // Translate no range to work on.
    EXPECT_DEATH(
        {
            EasyMesh mesh;
            mesh.MeshClose();
            mesh.Translate(vec3(1));
        },
        AssertLine(array_h, "m_count > 0"));
}

// 16-bit indices: a mesh holds at most 65,536 vertices.
TEST(EasyMeshLimit, FillsExactlyToTheLimit)
{
    EasyMesh mesh;
    for (int i = 0; i < EasyMesh::MaxVertices - 3; ++i)
        mesh.PushVertex(vec3((float)i, 0, 0));
    // 65,533 vertices plus three copies make exactly 65,536, so the last index is 65535, the
    // largest that 16 bits hold.
    mesh.PushTriangleCopies(0, 1, 2, 0);
    EXPECT_EQ(mesh.VertexCount(), EasyMesh::MaxVertices);
    EXPECT_FALSE(mesh.HasFailed());
    EXPECT_TRUE(IndicesInRange(mesh));
    EXPECT_EQ(mesh.Indices().Last(), 65535);

    CaptureLog();
    mesh.PushVertex(vec3(0));
    std::string log = GetCapturedLog();
    EXPECT_EQ(mesh.VertexCount(), EasyMesh::MaxVertices);
    EXPECT_TRUE(mesh.HasFailed());
    EXPECT_NE(log.find("ERROR: EasyMesh: a vertex needs 65537 vertices"), std::string::npos) << log;
    // The message must name the limit as well as the 65537 needed.
    EXPECT_NE(log.find("65536"), std::string::npos) << log;
}

TEST(EasyMeshLimit, FailedMeshRefusesEveryAddition)
{
    EasyMesh mesh;
    for (int i = 0; i < EasyMesh::MaxVertices - 2; ++i)
        mesh.PushVertex(vec3(0));
    // Brings the count to 65,535, leaving room for one vertex.
    mesh.PushVertex(vec3(0));
    CaptureLog();
    mesh.PushTriangleCopies(0, 1, 2, 0); // needs 3, 1 left: adds nothing at all
    std::string log = GetCapturedLog();
    EXPECT_TRUE(mesh.HasFailed());
    EXPECT_EQ(mesh.VertexCount(), EasyMesh::MaxVertices - 1);
    EXPECT_EQ(mesh.IndexCount(), 0);
    EXPECT_NE(log.find("a triangle of copies"), std::string::npos) << log;

    // Later additions, even ones that would fit, are refused silently; the
    // last-vertex setters leave the old last vertex alone.
    CaptureLog();
    // One vertex would still fit here: the refusal comes from the failed state, not from the
    // count.
    mesh.PushVertex(vec3(5));
    mesh.SetLastVertexNormal(vec3(1, 0, 0));
    mesh.PushTriangle(0, 1, 2, 0);
    mesh.AppendQuad(1, 0);
    EXPECT_EQ(GetCapturedLog(), "");
    EXPECT_EQ(mesh.VertexCount(), EasyMesh::MaxVertices - 1);
    EXPECT_EQ(mesh.IndexCount(), 0);
    // Still the default normal, so the setter above did not write to the vertex that was last
    // before the failure.
    EXPECT_EQ(mesh.Vertices().Last().normal, vec3(0, 1, 0));
}
