/*
 * Checks how vertex declarations describe their data and how they and the vertex and index buffers
 * drive OpenGL, mostly by reading attribute and binding state back from the driver. Data is
 * written through Lock, uploaded by Unlock, attached by SetStream and detached by Unbind.
 * SetStream matches shader attributes to declaration elements by usage and index and records the
 * location in the element, and Unbind needs that record to disable the attribute again. The plain
 * tests treat declarations as tables and use no OpenGL, while those on the fixture need its
 * context.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <cstring>

#include "gpu/shader.h"
#include "gpu/vertexbuffer.h"
#include "support/death.h"
#include "support/gl_context.h"
#include "support/log_capture.h"

using namespace ruk;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;

namespace
{

class VertexBufferTest : public ruk_test::GLTest
{
protected:
    // The drawing test reads pixel (32, 32), so the window must stay larger than that in both
    // directions.
    VertexBufferTest() : GLTest(64, 64) {}
};

// OpenGL's own record of one attribute location. The flags are GLint because glGetVertexAttribiv
// writes them as 0 or 1.
struct Pointer
{
    GLint enabled, size, type, stride, normalized, integer, buffer;
    intptr_t offset;
};

Pointer Query(int location)
{
    // A query that OpenGL rejects leaves its output alone, so zeroing makes such a field read as 0
    // instead of garbage.
    Pointer p{};
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &p.enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &p.size);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &p.type);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &p.stride);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &p.normalized);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &p.integer);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &p.buffer);
    // For an attribute sourced from a buffer, the returned pointer is really a byte offset into
    // it, such as 12 for a colour behind a vec3, hence the cast to an integer.
    void *offset = nullptr;
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    p.offset = (intptr_t)offset;
    return p;
}

// Takes queries that yield a single integer, since there is room for one. A result of 0 means that
// nothing is bound.
GLint Binding(GLenum which)
{
    GLint name = 0;
    glGetIntegerv(which, &name);
    return name;
}

} // namespace

TEST(VertexUsage, NamesAndSets)
{
    EXPECT_STREQ(VertexUsage(VertexUsage::Position).C(), "Position");
    EXPECT_STREQ(VertexUsage(VertexUsage::TexCoordExt).C(), "TexCoordExt");
    EXPECT_STREQ(VertexUsage(VertexUsage::Sample).C(), "Sample");
    EXPECT_STREQ(VertexUsage(15).C(), "UNDEFINED");
    // In a set, bit n stands for usage n: 0x0809 has bits 0, 3 and 11 set, which come out as three
    // names.
    EXPECT_STREQ(VertexUsage::SetText(0x0809).C(), "<Position, Normal, Color>");
    EXPECT_STREQ(VertexUsage::SetText(1 << VertexUsage::BlendWeight).C(), "<BlendWeight>");
    EXPECT_STREQ(VertexUsage::SetText(0).C(), "<>");
    // Bit 15 has no name and is never printed.
    EXPECT_STREQ(VertexUsage::SetText(0xc000).C(), "<Sample>");
}

// A stream number belongs to a VertexStream argument, not to a component. Two streams of one
// component give 0 and 1, while one stream of four components gives 0 throughout.
TEST(VertexDeclaration, StreamsAreNumberedInOrder)
{
    VertexDeclaration tiles(VertexStream<vec3>(VertexUsage::Position),
                            VertexStream<vec2>(VertexUsage::TexCoord));
    ASSERT_EQ(tiles.GetElementCount(), 2);
    EXPECT_EQ(tiles.GetElement(0).m_stream, 0);
    EXPECT_EQ(tiles.GetElement(0).m_type, 7);
    EXPECT_EQ(tiles.GetElement(0).m_size, 12);
    EXPECT_EQ(tiles.GetElement(1).m_stream, 1);
    EXPECT_EQ(tiles.GetElement(1).m_usage, VertexUsage::TexCoord);
    // A location of -1 marks an element that is attached to no shader attribute, the state before
    // SetStream and after Unbind.
    EXPECT_EQ(tiles.GetElement(1).m_location, -1);

    VertexDeclaration mesh(VertexStream<vec3, vec3, u8vec4, vec2>(
        VertexUsage::Position, VertexUsage::Normal, VertexUsage::Color, VertexUsage::TexCoord));
    ASSERT_EQ(mesh.GetElementCount(), 4);
    EXPECT_EQ(mesh.GetElement(2).m_type, 20);
    // Four single bytes, so 4 where a vec4 of floats would take 16.
    EXPECT_EQ(mesh.GetElement(2).m_size, 4);
    EXPECT_EQ(mesh.GetElement(3).m_stream, 0);
}

// Runs one buffer through several declarations and compares what OpenGL was told with a table.
// Stride is summed within a stream: the separate vec3 and vec2 streams have strides 12 and 8, both
// at offset 0, whereas interleaving adds the sizes up.
TEST_F(VertexBufferTest, SetStreamTakesStrideAndOffsetFromTheDeclaration)
{
    struct Attr
    {
        VertexUsage::Value usage;
        int location;
        GLint size, type, stride, offset, normalized, integer;
    };
    struct Case
    {
        char const *what;
        VertexDeclaration decl;
        // Listed in the order given to SetStream, which may differ from the declaration's, so that
        // matching by usage is tested. Entries from count onwards are zero and must not be
        // compared.
        Attr attrs[4];
        int count;
    };
    // A mesh vertex is 12 + 12 + 4 + 8 = 36 bytes, with offsets 0, 12, 24 and 28. The last case
    // packs 8 + 2 = 10 bytes without padding. Colour bytes are normalised, so 255 reaches the
    // shader as 1.0, while int and short components stay integers.
    Case cases[] = {
        { "position and texcoord streams",
          VertexDeclaration(VertexStream<vec3>(VertexUsage::Position),
                            VertexStream<vec2>(VertexUsage::TexCoord)),
          { { VertexUsage::TexCoord, 1, 2, GL_FLOAT, 8, 0, 0, 0 },
            { VertexUsage::Position, 2, 3, GL_FLOAT, 12, 0, 0, 0 } },
          2 },
        { "interleaved line vertices",
          VertexDeclaration(VertexStream<vec3, vec4>(VertexUsage::Position, VertexUsage::Color)),
          { { VertexUsage::Color, 3, 4, GL_FLOAT, 28, 12, 0, 0 },
            { VertexUsage::Position, 1, 3, GL_FLOAT, 28, 0, 0, 0 } },
          2 },
        { "mesh vertices",
          VertexDeclaration(
              VertexStream<vec3, vec3, u8vec4, vec2>(VertexUsage::Position, VertexUsage::Normal,
                                                     VertexUsage::Color, VertexUsage::TexCoord)),
          { { VertexUsage::Position, 1, 3, GL_FLOAT, 36, 0, 0, 0 },
            { VertexUsage::Normal, 2, 3, GL_FLOAT, 36, 12, 0, 0 },
            { VertexUsage::Color, 3, 4, GL_UNSIGNED_BYTE, 36, 24, 1, 0 },
            { VertexUsage::TexCoord, 4, 2, GL_FLOAT, 36, 28, 0, 0 } },
          4 },
        { "integer and short components",
          VertexDeclaration(VertexStream<ivec2, int16_t>(VertexUsage::Position, VertexUsage::Fog)),
          { { VertexUsage::Position, 1, 2, GL_INT, 10, 0, 0, 1 },
            { VertexUsage::Fog, 2, 1, GL_SHORT, 10, 8, 0, 1 } },
          2 },
    };

    // The contents don't matter here, because nothing is drawn and the checks look at attribute
    // state alone.
    VertexBuffer vbo(256);
    vbo.Unlock();
    for (Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        ShaderAttrib a[4];
        for (int i = 0; i < c.count; ++i)
            a[i] = ShaderAttrib(c.attrs[i].usage, 0, c.attrs[i].location);
        c.decl.SetStream(&vbo, a[0], a[1], a[2], a[3]);
        // SetStream leaves the vertex buffer bound; the upload test relies on this to read the
        // data back.
        EXPECT_NE(Binding(GL_ARRAY_BUFFER_BINDING), 0);
        for (int i = 0; i < c.count; ++i)
        {
            Attr const &e = c.attrs[i];
            Pointer p = Query(e.location);
            SCOPED_TRACE(VertexUsage(e.usage).C());
            EXPECT_TRUE(p.enabled);
            EXPECT_EQ(p.size, e.size);
            EXPECT_EQ(p.type, e.type);
            EXPECT_EQ(p.stride, e.stride);
            EXPECT_EQ(p.offset, e.offset);
            EXPECT_EQ(p.normalized, e.normalized);
            EXPECT_EQ(p.integer, e.integer);
        }
        c.decl.Unbind();
        for (int i = 0; i < c.count; ++i)
            EXPECT_FALSE(Query(c.attrs[i].location).enabled);
        // Unbind has to clear the declaration's record as well as OpenGL's flag, or a later Unbind
        // would act on stale locations.
        for (int i = 0; i < c.decl.GetElementCount(); ++i)
            EXPECT_EQ(c.decl.GetElement(i).m_location, -1);
        EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
    }
}

// Asks for the second TexCoord of a declaration that has one. The lookup fails, and element 0 is
// used in its place: a vec3 at offset 0 in a stride of 12 + 8 = 20.
TEST_F(VertexBufferTest, MissingUsageIsLoggedAndUsesTheFirstElement)
{
    VertexDeclaration decl(VertexStream<vec3, vec2>(VertexUsage::Position, VertexUsage::TexCoord));
    VertexBuffer vbo(20);
    vbo.Unlock();
    // Capturing starts right before SetStream because the log is compared as a whole, so an extra
    // line would fail the test.
    CaptureLog();
    decl.SetStream(&vbo, ShaderAttrib(VertexUsage::TexCoord, 1, 5));
    EXPECT_EQ(GetCapturedLog(), "ERROR: stream #1 with usage 5 not found in declaration\n");
    Pointer p = Query(5);
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.size, 3);
    EXPECT_EQ(p.stride, 20);
    EXPECT_EQ(p.offset, 0);
    // The fallback element records the location too, which is how Unbind finds it to disable.
    EXPECT_EQ(decl.GetElement(0).m_location, 5);
    decl.Unbind();
    EXPECT_FALSE(Query(5).enabled);
}

TEST_F(VertexBufferTest, TheSameUsageTwiceIsToldApartByIndex)
{
    VertexDeclaration decl(VertexStream<vec2, vec4, vec2>(VertexUsage::TexCoord, VertexUsage::Color,
                                                          VertexUsage::TexCoord));
    VertexBuffer vbo(32);
    vbo.Unlock();
    // The index counts elements of equal usage: index 1 is element 2, at offset 8 + 16 = 24, and
    // index 0 is element 0, at offset 0.
    decl.SetStream(&vbo, ShaderAttrib(VertexUsage::TexCoord, 1, 2),
                   ShaderAttrib(VertexUsage::TexCoord, 0, 2));
    // Both went to location 2; the later call wins, and Unbind disables once.
    EXPECT_EQ(Query(2).offset, 0);
    // Both elements keep location 2 although one attribute is live, so Unbind must reset both.
    EXPECT_EQ(decl.GetElement(2).m_location, 2);
    EXPECT_EQ(decl.GetElement(0).m_location, 2);
    decl.Unbind();
    EXPECT_FALSE(Query(2).enabled);
    EXPECT_EQ(decl.GetElement(2).m_location, -1);
}

TEST_F(VertexBufferTest, EmptyBuffersDoNothing)
{
    VertexBuffer empty(0);
    // Lock gives null for a size of zero, so callers must not write through it unchecked.
    EXPECT_EQ(empty.Lock(), nullptr);
    empty.Unlock();
    VertexDeclaration decl(VertexStream<vec2>(VertexUsage::Position));
    // With an empty buffer SetStream enables and binds nothing, which is why no Unbind follows.
    decl.SetStream(&empty, ShaderAttrib(VertexUsage::Position, 0, 6));
    EXPECT_FALSE(Query(6).enabled);
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);

    IndexBuffer none(0);
    EXPECT_EQ(none.Lock(), nullptr);
    none.Bind();
    EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
}

TEST_F(VertexBufferTest, UnlockUploadsTheCpuCopy)
{
    VertexBuffer vbo(16);
    float data[4] = { 1, 2, 3, 4 };
    // Lock hands out memory on the CPU side; the bytes reach OpenGL at Unlock. The constructor's
    // size is in bytes, here four floats.
    memcpy(vbo.Lock(), data, sizeof(data));
    vbo.Unlock();
    EXPECT_EQ(Binding(GL_ARRAY_BUFFER_BINDING), 0);
    VertexDeclaration decl(VertexStream<vec4>(VertexUsage::Position));
    // Unlock left no vertex buffer bound, and glGetBufferSubData reads from the bound one, so the
    // stream is set to bind it again.
    decl.SetStream(&vbo, ShaderAttrib(VertexUsage::Position, 0, 1));
    float back[4] = {};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(back), back);
    EXPECT_EQ(memcmp(back, data, sizeof(data)), 0);
    decl.Unbind();

    IndexBuffer ibo(6);
    uint16_t indices[3] = { 0, 1, 2 };
    memcpy(ibo.Lock(), indices, sizeof(indices));
    ibo.Unlock();
    // The index buffer stays bound after its upload.
    GLint bound = Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    EXPECT_NE(bound, 0);
    uint16_t iback[3] = {};
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(iback), iback);
    // The array starts as zeros, so a 2 in the last place must have come from the buffer and shows
    // that the upload reached its end.
    EXPECT_EQ(iback[2], 2);
    ibo.Unbind();
    EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    ibo.Bind();
    // The same name as before shows that Unbind kept the buffer object and Bind reuses it.
    EXPECT_EQ(Binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), bound);
    ibo.Unbind();
}

// Draws a red triangle and reads the middle pixel. Its long edge from (3, -1) to (-1, 3) passes
// through (1, 1), so the whole visible square from -1 to 1 is covered.
TEST_F(VertexBufferTest, DrawElementsDrawsTrianglesFromTheStream)
{
    Shader *shader = Shader::Create("[vert.glsl]\n"
                                    "#version 130\n"
                                    "in vec2 in_Position;\n"
                                    "in vec4 in_Color;\n"
                                    "out vec4 pass_Color;\n"
                                    "void main() { pass_Color = in_Color;\n"
                                    "  gl_Position = vec4(in_Position, 0.0, 1.0); }\n"
                                    "[frag.glsl]\n"
                                    "#version 130\n"
                                    "in vec4 pass_Color;\n"
                                    "void main() { gl_FragColor = pass_Color; }\n");
    // Must match the declaration below byte for byte: position at 0, colour at 8, 12 bytes in all.
    struct Vertex
    {
        vec2 pos;
        u8vec4 color;
    };
    // One counter-clockwise triangle over the whole window (clockwise
    // triangles are culled by default).
    Vertex const tri[3] = { { vec2(-1, -1), u8vec4(255, 0, 0, 255) },
                            { vec2(3, -1), u8vec4(255, 0, 0, 255) },
                            { vec2(-1, 3), u8vec4(255, 0, 0, 255) } };
    VertexBuffer vbo(sizeof(tri));
    memcpy(vbo.Lock(), tri, sizeof(tri));
    vbo.Unlock();
    VertexDeclaration decl(VertexStream<vec2, u8vec4>(VertexUsage::Position, VertexUsage::Color));

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    shader->Bind();
    decl.SetStream(&vbo, shader->GetAttribLocation("in_Position", VertexUsage::Position, 0),
                   shader->GetAttribLocation("in_Color", VertexUsage::Color, 0));
    // The count is in triangles, not vertices: 0 leaves the cleared black pixel, and 1 consumes
    // all three vertices.
    decl.DrawElements(MeshPrimitive::Triangles, 0);
    EXPECT_EQ(ruk_test::ReadPixel(32, 32)[0], 0);
    decl.DrawElements(MeshPrimitive::Triangles, 1);
    decl.Unbind();
    shader->Unbind();
    auto px = ruk_test::ReadPixel(32, 32);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    // The clear colour was changed behind Video's back, so the value that Video::Setup establishes
    // is put back by hand.
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
}

TEST(VertexDeclarationDeathTest, TablesRefuseToOverflow)
{
    auto thirteen = []
    {
        VertexStreamBase s;
        for (int i = 0; i < 13; ++i)
            s.AddComponent(7, VertexUsage::TexCoord, 12);
    };
    EXPECT_DEATH(thirteen(), ruk_test::AssertMessage("gpu/vertexbuffer.cpp", "components\", MAX",
                                                     "a vertex stream has room for 12 components"));

    // Seven components fit in a stream, but two such streams make 14 elements, so it is the
    // declaration's own limit that stops this.
    auto fourteen = []
    {
        VertexStreamBase s;
        for (int i = 0; i < 7; ++i)
            s.AddComponent(6, VertexUsage::TexCoord, 8);
        VertexDeclaration decl(s, s);
    };
    EXPECT_DEATH(fourteen(),
                 ruk_test::AssertMessage("gpu/vertexbuffer.cpp", "elements\",",
                                         "a vertex declaration has room for 13 elements"));

    // Exactly 13 fit.
    VertexStreamBase a, b;
    // Twelve components fill one stream exactly, and the single one in the other brings the
    // declaration to its limit as well.
    for (int i = 0; i < 12; ++i)
        a.AddComponent(6, VertexUsage::TexCoord, 8);
    b.AddComponent(6, VertexUsage::Color, 8);
    EXPECT_EQ(VertexDeclaration(a, b).GetElementCount(), 13);
}
