/*
 * Follows a mesh from its vertex and index lists to the screen: conversion into GPU buffers, the
 * uniforms set for a draw, and the pixels that come out. ConvertForGpu fills one slot per render
 * mode, while AddGpuData fills a single slot with shader data the test chooses; Render then draws
 * with the slot that the global RenderMode names. Results are read back from locked buffers, from
 * OpenGL's own state, from primitive counts and from an off-screen target. RenderMode, the scene's
 * lights and the bound program carry over between draws, so the fixture resets them after a test.
 * Misuse that ends in an assertion is covered by death tests.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <cmath>
#include <cstring>
#include <vector>

#include "camera.h"
#include "easymesh/easymesh.h"
#include "gpu/framebuffer.h"
#include "gpu/rendercontext.h"
#include "gpu/video.h"
#include "light.h"
#include "render/default_shader_data.h"
#include "render/meshdata.h"
#include "scene.h"
#include "support/death.h"
#include "support/gl_context.h"
#include "support/log_capture.h"
#include "support/ticker_run.h"

using namespace ruk;
using ruk_test::Literal;

namespace
{

// Usages are single bits joined with |. Position, normal and colour together make 0x0809, and
// texture coordinates add 0x20 to give 0x0829, the two sets the default modes use.
uint16_t const Pos = UsageBit(VertexUsage::Position);
uint16_t const Norm = UsageBit(VertexUsage::Normal);
uint16_t const Col = UsageBit(VertexUsage::Color);
uint16_t const Tex = UsageBit(VertexUsage::TexCoord);
uint16_t const TexExt = UsageBit(VertexUsage::TexCoordExt);
uint16_t const Blend = UsageBit(VertexUsage::BlendWeight);

// Shader data of any usage set, drawing with the mode 0 program.
class PlainShaderData : public GpuShaderData
{
public:
    // The mode picks the slot the data goes into; the program stays that of mode 0 whatever is
    // passed. This lets a test pair any slot with any usage set, even one that no vertex layout
    // fits.
    PlainShaderData(uint16_t usage_set, int mode)
        : GpuShaderData(usage_set, Shader::Create(DefaultShaderData::ProgramText(0)), mode)
    {
    }
};

// Each test leaves the scene with only its default camera, no lights, and
// the default render mode.
class MeshRenderTest : public ruk_test::GLTest
{
protected:
    void TearDown() override
    {
        if (IsSkipped())
            return; // no display: no GL context to clean up
        // RenderMode is a global, so a test that stopped halfway through its modes would otherwise
        // change what the next one draws.
        RenderMode = 0;
        if (Scene::GetDefault())
            Scene::Reset();
        Video::SetProgram(0);
    }
};

using MeshRenderDeathTest = MeshRenderTest;

// The cameras and lights the tests make are entities: the Ticker deletes
// them when the program ends.
class QuitTickerAtExit : public testing::Environment
{
public:
    void TearDown() override { EXPECT_TRUE(ruk_test::QuitTicker()); }
};

// The pointer itself is not used again; it exists so that the registration runs during static
// initialisation, before the tests start.
testing::Environment *const quit_ticker = testing::AddGlobalTestEnvironment(new QuitTickerAtExit);

// One triangle whose middle vertex has a known normal, colour and both
// texture pairs.
void MakeTriangle(EasyMesh &mesh, vec4 color = vec4(1, 0.5f, 0, 1))
{
    // SetColor acts on the vertices pushed after it, so the first vertex is black and the other
    // two take the given colour.
    mesh.SetColor(vec4(0, 0, 0, 1));
    mesh.PushVertex(vec3(0, 0, 0));
    mesh.SetColor(color);
    mesh.PushVertex(vec3(1, 2, 3));
    // These setters change the vertex pushed last, so they have to come before the third
    // PushVertex, or the known values would land on the wrong vertex.
    mesh.SetLastVertexNormal(vec3(0, 0, 1));
    mesh.SetLastVertexTexCoord(vec2(0.25f, 0.5f));
    mesh.SetLastVertexTexCoord2(vec2(0.75f, 1.0f));
    mesh.PushVertex(vec3(0, 1, 0));
    mesh.PushTriangle(0, 1, 2, 0);
}

// Copies the bytes out, because a value inside an interleaved vertex need not be aligned for T and
// must not be read through a cast pointer. The offset is in bytes and T has to be trivially
// copyable.
template <typename T> T Read(void const *bytes, int offset)
{
    T value;
    memcpy(&value, static_cast<uint8_t const *>(bytes) + offset, sizeof(T));
    return value;
}

// Primitives the driver assembled while f ran.
template <typename F> GLuint PrimitivesDrawn(F f)
{
    GLuint query = 0, count = 0;
    glGenQueries(1, &query);
    // This query counts primitives before clipping, so triangles outside the view still count and
    // a result of 0 means that nothing was submitted. f must not start a query of the same kind,
    // since only one can be active at a time.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    f();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    // Asking for the result waits until the GPU has finished counting, so no separate flush is
    // needed.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

// Reads eight lights of two entries. glGetUniformfv returns one array element per call, so the
// name of each element is looked up; an element that cannot be read keeps the starting value of -1
// and fails the comparison.
std::vector<vec4> ReadLights(GLuint program)
{
    std::vector<vec4> out;
    for (int i = 0; i < 16; ++i)
    {
        std::string name = "u_Lights[" + std::to_string(i) + "]";
        vec4 v(-1.f);
        glGetUniformfv(program, glGetUniformLocation(program, name.c_str()), &v.x);
        out.push_back(v);
    }
    return out;
}

std::string Describe(vec4 v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ", " + std::to_string(v.w) + ")";
}

} // namespace

TEST_F(MeshRenderTest, ConvertForGpuBuildsFiveModesOverTwoVertexBuffersAndOneIndexBuffer)
{
    EasyMesh mesh;
    ASSERT_TRUE(mesh.Compile("sc#fc7 [ato20 2 5]"));
    // Without indices the byte comparison at the end would compare nothing and pass.
    ASSERT_GT(mesh.IndexCount(), 0);
    mesh.ConvertForGpu();
    GpuEasyMeshData *gpu = mesh.GpuData();
    ASSERT_NE(gpu, nullptr);

    ASSERT_EQ(gpu->ShaderDataCount(), 5);
    for (int mode = 0; mode < 5; ++mode)
    {
        SCOPED_TRACE("mode " + std::to_string(mode));
        GpuShaderData *data = gpu->GetShaderData(mode);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetRenderMode(), mode);
        // Creating a shader from the same text again must return the same object, so comparing
        // pointers is enough to identify the program.
        EXPECT_EQ(data->GetShader(), Shader::Create(DefaultShaderData::ProgramText(mode)));
        EXPECT_EQ(data->GetUsageSet(), mode == 4 ? 0x0829 : 0x0809);
        EXPECT_EQ(data->UniformCount(), 8);
        EXPECT_EQ(data->AttributeCount(), mode == 4 ? 4 : 3);
        for (char const *name : { "in_Vertex", "in_Normal", "in_Color" })
            EXPECT_NE(data->GetAttribute(name), nullptr) << name;
        EXPECT_EQ(data->GetAttribute("in_TexCoord") != nullptr, mode == 4);
        EXPECT_NE(data->GetUniform("u_Lights"), nullptr);
        // The name is a prefix of u_Lights: a lookup that compared just the first characters would
        // find it.
        EXPECT_EQ(data->GetUniform("u_Light"), nullptr);
    }
    // Five distinct programs.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b)
            EXPECT_NE(gpu->GetShaderData(a)->GetShader(), gpu->GetShaderData(b)->GetShader());

    int const vertices = mesh.VertexCount();
    EXPECT_EQ(gpu->GetVertexCount(), vertices);
    // Modes 0 to 3 want the same usage set and share the first buffer; mode 4 adds texture
    // coordinates and needs the second.
    ASSERT_EQ(gpu->VertexDataCount(), 2);
    GpuEasyMeshData::VertexData const &lit = gpu->GetVertexData(0);
    GpuEasyMeshData::VertexData const &textured = gpu->GetVertexData(1);
    EXPECT_EQ(lit.usage_set, 0x0809);
    ASSERT_NE(lit.buffer, nullptr);
    // A vertex takes 12 bytes of position, 12 of normal and 4 of colour, 28 together; the textured
    // layout adds two floats and comes to 36.
    EXPECT_EQ(lit.buffer->GetSize(), 28 * vertices);
    EXPECT_EQ(lit.declaration->GetElementCount(), 3);
    EXPECT_EQ(textured.usage_set, 0x0829);
    ASSERT_NE(textured.buffer, nullptr);
    EXPECT_EQ(textured.buffer->GetSize(), 36 * vertices);
    EXPECT_EQ(textured.declaration->GetElementCount(), 4);

    ASSERT_NE(gpu->GetIndexBuffer(), nullptr);
    EXPECT_EQ(gpu->GetIndexCount(), mesh.IndexCount());
    // Indices are 16 bits wide, hence two bytes for each.
    ASSERT_EQ(gpu->GetIndexBuffer()->GetSize(), 2 * mesh.IndexCount());
    EXPECT_EQ(
        memcmp(gpu->GetIndexBuffer()->Lock(), mesh.Indices().Data(), 2 * (size_t)mesh.IndexCount()),
        0);
}

TEST_F(MeshRenderTest, ConvertingAgainRebuildsFromTheCurrentLists)
{
    EasyMesh mesh;
    MakeTriangle(mesh);
    mesh.ConvertForGpu();
    GpuEasyMeshData *first = mesh.GpuData();
    EXPECT_EQ(first->GetIndexCount(), 3);

    mesh.PushTriangle(2, 1, 0, 0);
    // The earlier pointer is not used after this call; the mesh is asked for its data again,
    // because converting may put a new object in its place.
    mesh.ConvertForGpu();
    ASSERT_NE(mesh.GpuData(), nullptr);
    // Rebuilding gives the 6 indices now in the list. Appending to the 3 already converted would
    // give 9.
    EXPECT_EQ(mesh.GpuData()->GetIndexCount(), 6);
    EXPECT_EQ(mesh.GpuData()->VertexDataCount(), 2);
    EXPECT_EQ(mesh.GpuData()->ShaderDataCount(), 5);
    EXPECT_EQ(PrimitivesDrawn([&] { mesh.Render(mat4(1.f)); }), 2u);
}

TEST_F(MeshRenderTest, EachUsageSetGetsItsInterleavedLayout)
{
    struct Case
    {
        uint16_t usage_set;
        int size;        // bytes per vertex; 0: no layout fits
        int color_at;    // offset of the colour bytes, -1 when absent
        int texcoord_at; // offset of the texture coordinates, -1 when absent
        int texcoords;   // floats of texture coordinates
    };
    // The fields follow one another as position 12 bytes, normal 12, colour 4 and 8 for each
    // texture pair, with absent ones closed up. The full set is 12 + 12 + 4 + 16 = 44, and without
    // normal and colour the texture coordinates move up from 28 to 12.
    Case const cases[] = {
        { Pos | Norm | Col | Tex | TexExt, 44, 24, 28, 4 },
        { Pos | Norm | Col | Tex, 36, 24, 28, 2 },
        { Pos | Norm | Col, 28, 24, -1, 0 },
        { Pos | Tex | TexExt, 28, -1, 12, 4 },
        { Pos | Tex, 20, -1, 12, 2 },
        { Pos | Norm, 0, -1, -1, 0 },
        { Pos | Col, 0, -1, -1, 0 },
    };
    float const texcoord[4] = { 0.25f, 0.5f, 0.75f, 1.0f };

    for (Case const &c : cases)
    {
        SCOPED_TRACE(VertexUsage::SetText(c.usage_set).C());
        EasyMesh mesh;
        MakeTriangle(mesh);
        GpuEasyMeshData gpu;
        gpu.AddGpuData(new PlainShaderData(c.usage_set, 0), mesh);

        // The entry is made even when no layout fits, so that the usage set is on record; its
        // declaration and buffer stay null.
        ASSERT_EQ(gpu.VertexDataCount(), 1);
        GpuEasyMeshData::VertexData const &vd = gpu.GetVertexData(0);
        EXPECT_EQ(vd.usage_set, c.usage_set);
        if (c.size == 0)
        {
            EXPECT_EQ(vd.declaration, nullptr);
            EXPECT_EQ(vd.buffer, nullptr);
            continue;
        }
        ASSERT_NE(vd.buffer, nullptr);
        ASSERT_EQ(vd.buffer->GetSize(), 3 * c.size);
        // Skip one vertex: the middle one carries the known values.
        uint8_t const *v1 = static_cast<uint8_t const *>(vd.buffer->Lock()) + c.size;
        EXPECT_EQ(Read<vec3>(v1, 0), vec3(1, 2, 3));
        // Among the layouts here, those with a colour also have a normal, which sits right after
        // the position.
        if (c.color_at >= 0)
        {
            EXPECT_EQ(Read<vec3>(v1, 12), vec3(0, 0, 1));
            EXPECT_EQ(Read<u8vec4>(v1, c.color_at), u8vec4(255, 127, 0, 255));
        }
        for (int k = 0; k < c.texcoords; ++k)
            EXPECT_EQ(Read<float>(v1, c.texcoord_at + 4 * k), texcoord[k]) << k;
    }
}

TEST_F(MeshRenderTest, ColoursTravelAsSaturatedBytes)
{
    struct Case
    {
        vec4 color;
        u8vec4 bytes;
    };
    // Channels are multiplied by 255 and cut off, not rounded: 0.5 gives 127.5 and becomes 127,
    // 0.999 gives 254.7 and becomes 254, and 2.5 / 255 becomes 2. NaN has to come out as 0.
    Case const cases[] = {
        { vec4(1, 0.5f, 0, 1), u8vec4(255, 127, 0, 255) },
        { vec4(0.999f, 0.2f, 2.5f / 255.f, 0), u8vec4(254, 51, 2, 0) },
        // Out of range: clamped, not wrapped into the low byte.
        { vec4(1.5f, -0.25f, 300.f, NAN), u8vec4(255, 0, 255, 0) },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(Describe(c.color));
        EasyMesh mesh;
        MakeTriangle(mesh, c.color);
        mesh.ConvertForGpu();
        GpuEasyMeshData::VertexData const &vd = mesh.GpuData()->GetVertexData(0);
        ASSERT_EQ(vd.usage_set, Pos | Norm | Col);
        // One 28-byte vertex to skip, then 24 bytes of position and normal before the colour.
        EXPECT_EQ(Read<u8vec4>(vd.buffer->Lock(), 28 + 24), c.bytes);
    }
}

TEST_F(MeshRenderTest, ShaderDataLooksNamesUpExactly)
{
    PlainShaderData data(Pos | Norm | Col, 0);
    data.AddUniform("in_ModelView");
    // A uniform the program lacks is still recorded, with location -1, which OpenGL ignores when a
    // value is set.
    data.AddUniform("no_such_uniform");
    data.AddAttribute("in_Color", VertexUsage::Color, 0);

    ASSERT_NE(data.GetUniform("in_ModelView"), nullptr);
    EXPECT_EQ(data.GetUniform("in_ModelView")->m_location,
              glGetUniformLocation(data.GetShader()->GetProgram(), "in_ModelView"));
    ASSERT_NE(data.GetUniform("no_such_uniform"), nullptr);
    EXPECT_EQ(data.GetUniform("no_such_uniform")->m_location, -1);
    // One name is shorter than the one added and the other is longer, so a match on either prefix
    // would show.
    EXPECT_EQ(data.GetUniform("in_Model"), nullptr);
    EXPECT_EQ(data.GetUniform("in_ModelViewX"), nullptr);

    ShaderAttrib const *color = data.GetAttribute("in_Color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetUsage(), VertexUsage::Color);
    EXPECT_EQ(color->GetIndex(), 0);
    EXPECT_EQ(color->GetLocation(),
              glGetAttribLocation(data.GetShader()->GetProgram(), "in_Color"));
    // Lookup covers the attributes added to this object, and in_Vertex was not among them.
    EXPECT_EQ(data.GetAttribute("in_Vertex"), nullptr);

    EXPECT_STREQ(data.GetInVertexName(), "in_Vertex");
    EXPECT_STREQ(data.GetInNormalName(), "in_Normal");
    EXPECT_STREQ(data.GetInColorName(), "in_Color");
    EXPECT_STREQ(data.GetInTexCoordName(), "in_TexCoord");
}

TEST_F(MeshRenderTest, AnAttributeTheProgramLacksWarnsAndUsesLocationZero)
{
    PlainShaderData data(Pos | Norm | Col, 0);
    // Capture begins after the constructor, so the log holds just what AddAttribute writes.
    ruk_test::CaptureLog();
    data.AddAttribute("in_Tangent", VertexUsage::Tangent, 0);
    std::string log = ruk_test::GetCapturedLog();
    EXPECT_EQ(log, "WARN: tried to query invalid attribute: in_Tangent\n");
    ASSERT_NE(data.GetAttribute("in_Tangent"), nullptr);
    // OpenGL reports a missing attribute as -1; the stored location is 0 instead, so later calls
    // that take an unsigned index get a valid one.
    EXPECT_EQ(data.GetAttribute("in_Tangent")->GetLocation(), 0);
}

TEST_F(MeshRenderTest, ConvertingTheDemoMeshesLogsNothing)
{
    for (char const *script : { "sc#c7f [asph5 4]", "sc#fc7 [ato20 2 5]",
                                "sc#7ac scb#7ac [acg 12 10 5 5 20 20 5 5 0.1 0 s .4 .2 .4]" })
    {
        EasyMesh mesh;
        ASSERT_TRUE(mesh.Compile(script)) << script;
        // Compiling comes before the capture, so messages from the script compiler would not count
        // against the conversion.
        ruk_test::CaptureLog();
        mesh.ConvertForGpu();
        EXPECT_EQ(ruk_test::GetCapturedLog(), "") << script;
    }
}

TEST_F(MeshRenderTest, UniformsFollowTheCameraAndModel)
{
    Camera *camera = new Camera();
    mat4 const view = mat4::lookat(vec3(3, 4, 5), vec3(0, 0, 0), vec3(0, 1, 0));
    mat4 const proj = mat4::perspective(30.f, 640.f, 360.f, 0.1f, 100.f);
    camera->SetView(view);
    camera->SetProjection(proj);
    Scene::GetDefault()->PushCamera(camera);

    DefaultShaderData data(0);
    // Uniform values go to the program in use, so it must be bound before SetupShaderDatas.
    data.GetDrawShader()->Bind();
    // The uneven scale matters: with a uniform one, the normal matrix would differ from the
    // model-view matrix by no more than a factor, and a missing inverse transpose would be harder
    // to notice.
    mat4 const model = mat4::translate(1, 2, 3) * mat4::scale(2, 1, 0.5f);
    data.SetupShaderDatas(model);
    // Popping the camera before reading back is fine, since uniform values stay in the program
    // until they are set again.
    Scene::GetDefault()->PopCamera(camera);

    GLuint const program = data.GetDrawShader()->GetProgram();
    auto expect_mat4 = [program](char const *name, mat4 const &want)
    {
        mat4 got;
        glGetUniformfv(program, glGetUniformLocation(program, name), &got[0].x);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << name << "[" << c << "][" << r << "]";
    };
    expect_mat4("in_ModelView", view * model);
    expect_mat4("in_View", view);
    expect_mat4("in_Proj", proj);

    mat3 normal;
    glGetUniformfv(program, glGetUniformLocation(program, "in_NormalMat"), &normal[0].x);
    mat3 const want = transpose(inverse(mat3(view * model)));
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(normal[c][r], want[c][r], 1e-4f)
                << "in_NormalMat[" << c << "][" << r << "]";

    // Starts at -1 so that a query that wrote nothing is not taken for the expected 0.
    float damage = -1;
    glGetUniformfv(program, glGetUniformLocation(program, "in_Damage"), &damage);
    EXPECT_EQ(damage, 0.f);
}

// Whatever was in the array before (here a marker) must not survive: the
// programs read all eight lights.
TEST_F(MeshRenderTest, LightArrayHasTwoEntriesPerLightPaddedToEightLights)
{
    DefaultShaderData data(0);
    GLuint const program = data.GetDrawShader()->GetProgram();
    GLint const location = glGetUniformLocation(program, "u_Lights");
    // OpenGL silently ignores writes to location -1, so without this check the marker might never
    // reach the array.
    ASSERT_GE(location, 0);
    vec4 const marker(9.f);

    // The counts cover an empty array, partly filled ones, an exact fit, and one light too many,
    // which must leave the first eight as they are.
    for (int lights : { 0, 2, 5, 8, 9 })
    {
        SCOPED_TRACE(std::to_string(lights) + " lights");
        // Removes the lights of the previous round, which would otherwise add up: 0, 2, then 7.
        Scene::Reset();
        for (int i = 0; i < lights; ++i)
        {
            Light *light = new Light();
            light->m_position = vec3(float(i), 1.f + i, -2.f - i);
            light->m_color = vec4(0.1f * i, 0.2f, 0.3f, 0.5f);
            // Odd lights are point lights. The flag travels as the w of the position entry, 1 for
            // a point light and 0 for a directional one.
            light->m_point = i % 2 == 1;
            Scene::GetDefault()->AddLight(light);
        }
        data.GetDrawShader()->Bind();
        std::vector<vec4> before(16, marker);
        glUniform4fv(location, 16, &before[0].x);
        data.SetupShaderDatas(mat4(1.f));

        std::vector<vec4> got = ReadLights(program);
        for (int e = 0; e < 16; ++e)
        {
            // Even entries hold positions and odd ones colours. Entry 6 belongs to light 3 and
            // must be (3, 4, -5, 1); entry 7 is its colour, (0.3, 0.2, 0.3, 0.5). From entry 2 *
            // lights on, zeros are expected.
            vec4 want(0.f);
            if (e < 2 * lights && e % 2 == 0)
                want = vec4(float(e / 2), 1.f + e / 2, -2.f - e / 2, (e / 2) % 2 == 1 ? 1.f : 0.f);
            else if (e < 2 * lights)
                want = vec4(0.1f * (e / 2), 0.2f, 0.3f, 0.5f);
            EXPECT_EQ(got[e], want) << "entry " << e << ": " << Describe(got[e]);
        }
    }
}

TEST_F(MeshRenderTest, RenderDrawsEveryTriangleWithTheModesLayout)
{
    EasyMesh mesh;
    ASSERT_TRUE(mesh.Compile("sc#fc7 [ato20 2 5]"));
    mesh.ConvertForGpu();
    GpuEasyMeshData *gpu = mesh.GpuData();

    struct Case
    {
        int mode;
        int stride;
    };
    // Mode 4 stands between two modes with the shorter vertex, so the stride has to change in both
    // directions and a pointer left from the previous draw would show.
    for (Case c : { Case{ 0, 28 }, Case{ 4, 36 }, Case{ 3, 28 } })
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        RenderMode = c.mode;
        GLuint const drawn = PrimitivesDrawn([&] { mesh.Render(mat4(1.f)); });
        EXPECT_EQ(drawn, (GLuint)mesh.IndexCount() / 3);

        // The program stays bound; streams and indices are unbound, and the
        // attribute pointers keep the layout they were given.
        GpuShaderData *data = gpu->GetShaderData(c.mode);
        // Both start at values the checks reject, so a failed query cannot pass.
        GLint program = 0, elements = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ((GLuint)program, data->GetDrawShader()->GetProgram());
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        EXPECT_EQ(elements, 0);
        for (char const *name : { "in_Vertex", "in_Normal", "in_Color" })
        {
            GLuint location = (GLuint)data->GetAttribute(name)->GetLocation();
            GLint enabled = -1, stride = -1;
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            EXPECT_EQ(enabled, 0) << name;
            EXPECT_EQ(stride, c.stride) << name;
        }
    }
}

TEST_F(MeshRenderTest, RenderDrawsNothingWithoutVertexDataForTheMode)
{
    EasyMesh mesh;
    MakeTriangle(mesh);

    // Mode 0's usage set fits no layout: it has an entry but no buffer.
    GpuEasyMeshData no_layout;
    no_layout.AddGpuData(new PlainShaderData(Pos | Norm, 0), mesh);
    ASSERT_EQ(no_layout.VertexDataCount(), 1);
    EXPECT_EQ(PrimitivesDrawn([&] { no_layout.Render(mat4(1.f)); }), 0u);

    // Mode 0's slot is empty; mode 1's is filled.
    GpuEasyMeshData other_mode;
    other_mode.AddGpuData(new PlainShaderData(Pos | Norm | Col, 1), mesh);
    // Filling slot 1 also creates the slots around it, but leaves them null. Rendering such a slot
    // draws nothing, unlike a mode that has no slot at all, which is an assertion.
    EXPECT_EQ(other_mode.GetShaderData(0), nullptr);
    EXPECT_EQ(PrimitivesDrawn([&] { other_mode.Render(mat4(1.f)); }), 0u);
    // The same object draws its one triangle once the mode names the filled slot, which shows that
    // the 0 before came from the choice of slot.
    RenderMode = 1;
    EXPECT_EQ(PrimitivesDrawn([&] { other_mode.Render(mat4(1.f)); }), 1u);

    // A mesh without triangles draws nothing either.
    EasyMesh empty;
    // Converting an empty mesh still creates the GPU data, so the index count can be asked for and
    // is 0.
    empty.ConvertForGpu();
    RenderMode = 0;
    EXPECT_EQ(empty.GpuData()->GetIndexCount(), 0);
    EXPECT_EQ(PrimitivesDrawn([&] { empty.Render(mat4(1.f)); }), 0u);

    // Nor does one that was never converted.
    EasyMesh cpu_only;
    MakeTriangle(cpu_only);
    EXPECT_EQ(PrimitivesDrawn([&] { cpu_only.Render(mat4(1.f)); }), 0u);
}

TEST_F(MeshRenderTest, AddingToAFilledSlotReplacesItsData)
{
    EasyMesh mesh;
    MakeTriangle(mesh);
    GpuEasyMeshData gpu;
    // The first data goes into slot 2, yet five slots are expected below: the table is made at its
    // full size whichever mode comes first.
    gpu.AddGpuData(new PlainShaderData(Pos | Norm | Col, 2), mesh);
    IndexBuffer *indices = gpu.GetIndexBuffer();
    GpuShaderData *second = new PlainShaderData(Pos | Norm | Col, 2);
    gpu.AddGpuData(second, mesh);
    EXPECT_EQ(gpu.ShaderDataCount(), 5);
    EXPECT_EQ(gpu.GetShaderData(2), second);
    // Both shader data have the same usage set, so the second finds the vertex buffer of the first
    // and no new entry is made. The index buffer is likewise kept, not built again.
    EXPECT_EQ(gpu.VertexDataCount(), 1);
    EXPECT_EQ(gpu.GetIndexBuffer(), indices);
}

TEST_F(MeshRenderDeathTest, BlendWeightIsNotImplemented)
{
    EasyMesh mesh;
    MakeTriangle(mesh);
    GpuEasyMeshData gpu;
    // The statement runs in a child process, so the assertion does not end the test program. The
    // anchors require this message to be all that is printed.
    EXPECT_DEATH(gpu.AddGpuData(new PlainShaderData(Pos | Blend, 0), mesh),
                 "^" +
                     Literal("ERROR: assertion at easymesh/easymesh:199: Vertex Usage setup "
                             "is not implemented for <BlendWeight>, feel free to do so.\n") +
                     "$");
    // The message names just the usages left without a layout: normal and colour are also in the
    // set but are not listed.
    EXPECT_DEATH(gpu.AddGpuData(
                     new PlainShaderData(Pos | Norm | Blend | UsageBit(VertexUsage::Fog), 0), mesh),
                 Literal("Vertex Usage setup is not implemented for <BlendWeight, Fog>,"));
}

TEST_F(MeshRenderDeathTest, RenderModesOutsideZeroToFourAreAssertions)
{
    // Mode 5 is the first past the end. The constructor rejects it here, while below AddGpuData
    // has to reject it itself, because PlainShaderData accepts any mode.
    EXPECT_DEATH(DefaultShaderData data(5),
                 ruk_test::AssertMessage("render/meshshaders.cpp", "no default mesh program",
                                         "no default mesh program for render mode 5"));
    EasyMesh mesh;
    MakeTriangle(mesh);
    GpuEasyMeshData gpu;
    EXPECT_DEATH(gpu.AddGpuData(new PlainShaderData(Pos | Norm | Col, 5), mesh),
                 ruk_test::AssertMessage("render/meshdata.cpp", "has no slot in the mesh",
                                         "render mode 5 has no slot in the mesh"));
}

TEST_F(MeshRenderDeathTest, RenderWithoutSlotsIsAnAssertion)
{
    // Nothing was added, so the slot table is empty and even mode 0 lies outside it.
    GpuEasyMeshData gpu;
    EXPECT_DEATH(gpu.Render(mat4(1.f)),
                 ruk_test::AssertMessage("render/meshdata.cpp", "has no slot in the mesh",
                                         "render mode 0 has no slot in the mesh", 2));
}

// A lit sphere seen from the front, into an off-screen target: a bright
// centre, a darker rim, and the background around it, under a directional
// light and under a point light behind the camera.
TEST_F(MeshRenderTest, LitSphereHasABrightCentreADarkRimAndBackgroundAround)
{
    int const size = 64;
    // Made on the first run, when a GL context exists, and kept for the rest of the program.
    static Framebuffer *target = new Framebuffer(ivec2(size, size), FramebufferFormat(36));
    EasyMesh sphere;
    ASSERT_TRUE(sphere.Compile("sc#fff [asph8 3]"));
    sphere.ConvertForGpu();

    // 16 pixels per unit: the sphere's radius of 1.5 spans 24 pixels.
    Camera *camera = new Camera();
    camera->SetProjection(mat4::ortho(-2, 2, -2, 2, -10, 10));
    camera->SetView(mat4::lookat(vec3(0, 0, 5), vec3(0, 0, 0), vec3(0, 1, 0)));

    struct Case
    {
        char const *name;
        vec3 position;
        bool point;
    };
    // A directional light's position is the direction it travels, here away from the camera at z =
    // 5; the point light's is a place, further back at z = 50.
    for (Case c :
         { Case{ "directional", vec3(0, 0, -1), false }, Case{ "point", vec3(0, 0, 50), true } })
    {
        SCOPED_TRACE(c.name);
        // Takes away the light of the previous case, so that the two do not add up.
        Scene::Reset();
        Light *light = new Light();
        light->m_position = c.position;
        light->m_color = vec4(1, 1, 1, 1);
        light->m_point = c.point;
        Scene::GetDefault()->AddLight(light);

        target->Bind();
        {
            RenderContext rc;
            rc.SetClearColor(vec4(0.f, 0.25f, 0.5f, 1.f));
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        Scene::GetDefault()->PushCamera(camera);
        sphere.Render(mat4(1.f));
        Scene::GetDefault()->PopCamera(camera);

        // The pixels must be read while the target is still bound.
        auto centre = ruk_test::ReadPixel(size / 2, size / 2);
        // Two pixels inside the silhouette: the normal is about 55 degrees
        // off the light there.
        auto rim = ruk_test::ReadPixel(size / 2 + 22, size / 2);
        // Pixel 2 is 30 pixels, or 1.875 units, from the middle both ways, well outside the radius
        // of 1.5.
        auto outside = ruk_test::ReadPixel(2, 2);
        target->Unbind();

        for (int k = 0; k < 3; ++k)
            EXPECT_GE(centre[k], 230) << "centre channel " << k;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE(rim[k], 26) << "rim channel " << k; // the ambient 0.1 at least
            // Well under the 230 asked of the centre, so a sphere drawn flat in one shade fails.
            EXPECT_LE(rim[k], 160) << "rim channel " << k;
        }
        EXPECT_EQ(outside[0], 0);
        // The clear colour as bytes: 0.25 * 255 is 63.75 and 0.5 * 255 is 127.5, so the tolerance
        // of 1 leaves room for rounding.
        EXPECT_NEAR(outside[1], 64, 1);
        EXPECT_NEAR(outside[2], 128, 1);
    }
}

// The centre of the same sphere, facing the camera, under each program.
TEST_F(MeshRenderTest, EachRenderModeColoursTheSphereItsOwnWay)
{
    int const size = 64;
    static Framebuffer *target = new Framebuffer(ivec2(size, size), FramebufferFormat(36));
    EasyMesh sphere;
    ASSERT_TRUE(sphere.Compile("sc#fc7 [asph8 3]"));
    sphere.ConvertForGpu();

    Camera *camera = new Camera();
    camera->SetProjection(mat4::ortho(-2, 2, -2, 2, -10, 10));
    camera->SetView(mat4::lookat(vec3(0, 0, 5), vec3(0, 0, 0), vec3(0, 1, 0)));
    Light *light = new Light();
    light->m_position = vec3(0, 0, -1);
    light->m_color = vec4(1, 1, 1, 1);
    // Added once for all modes, since the loop below does not reset the scene.
    Scene::GetDefault()->AddLight(light);

    struct Case
    {
        int mode;
        int centre[3]; // -1: not checked
        int tolerance;
    };
    // #fc7 is 255, 204, 119. Times 1.1 that is 280.5, 224.4 and 130.9, where the red is held at
    // 255. In mode 4 the green is 0.1 * 255 = 25.5, so 25 within 1.
    Case const cases[] = {
        // #fc7 times ambient plus diffuse, 1.1 (a light travelling along
        // the view sees no highlight at the centre)
        { 0, { 255, 224, 131 }, 3 }, { 1, { 255, 204, 119 }, 1 }, // #fc7 as it is
        { 2, { 255, 255, 255 }, 1 },                              // white, lit
        { 3, { 0, 0, 255 }, 25 },                                 // a normal close to +z is blue
        { 4, { -1, 25, -1 }, 1 },                                 // green is the constant 0.1
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        RenderMode = c.mode;
        target->Bind();
        {
            RenderContext rc;
            rc.SetClearColor(vec4(0.f, 0.f, 0.f, 1.f));
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        Scene::GetDefault()->PushCamera(camera);
        sphere.Render(mat4(1.f));
        Scene::GetDefault()->PopCamera(camera);
        auto centre = ruk_test::ReadPixel(size / 2, size / 2);
        // 20 pixels are 1.25 units, so on a radius of 1.5 the normal's x is about 0.83 there.
        auto right = ruk_test::ReadPixel(size / 2 + 20, size / 2);
        target->Unbind();

        for (int k = 0; k < 3; ++k)
        {
            if (c.centre[k] >= 0)
            {
                EXPECT_NEAR(centre[k], c.centre[k], c.tolerance) << "channel " << k;
            }
        }
        if (c.mode == 3)
        {
            // The normal's components are shown as they are, not shifted to the middle of the
            // range: 0.83 gives a red of about 212, and the centre has none.
            EXPECT_GT(right[0], 150) << "a normal towards +x is red";
        }
    }
}
