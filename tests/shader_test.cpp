/*
 * Feeds Shader::Create texts made of bracketed sections and reads back from OpenGL what the driver
 * received, so that cutting, rewriting, caching and uniforms are checked on the real result. Log
 * checks call CaptureLog before Create and GetCapturedLog after it. ForceVersion stands in for the
 * driver's GLSL version and outlasts a test, so the fixture resets it. Calls meant to stop the
 * process run under EXPECT_DEATH, in a child process.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <string>

#include "gpu/shader.h"
#include "gpu/shader_text.h"
#include "gpu/video.h"
#include "support/death.h"
#include "support/gl_context.h"
#include "support/log_capture.h"

using namespace ruk;
using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;

namespace
{

#define EXPECT_HAS(text, part) EXPECT_NE((text).find(part), std::string::npos) << (text)
#define EXPECT_LACKS(text, part) EXPECT_EQ((text).find(part), std::string::npos) << (text)

class ShaderTest : public ruk_test::GLTest
{
protected:
    void TearDown() override
    {
        if (IsSkipped())
            return; // no display: no GL context to clean up
        // 0 hands the choice back to the probed version. The forced value is static state and
        // would otherwise decide how the next test's sources are rewritten.
        Shader::ForceVersion(0);
        Video::SetProgram(0);
    }
};

char const *const VERT = "#version 130\n"
                         "in vec2 in_Position;\n"
                         "void main() { gl_Position = vec4(in_Position, 0.0, 1.0); }\n";
char const *const FRAG = "#version 130\n"
                         "void main() { gl_FragColor = vec4(1.0); }\n";

// vert must end with a line break so that [frag.glsl] starts a line. Create cuts that break off
// the vertex section, while frag keeps its own when nothing follows it; the expected sources below
// differ in just this way.
std::string Program(std::string const &vert, std::string const &frag)
{
    return "[vert.glsl]\n" + vert + "[frag.glsl]\n" + frag;
}

GLuint ProgramOf(Shader *shader)
{
    return shader->GetProgram();
}

// What the driver was handed for the stage, read back from OpenGL.
std::string CompiledSource(Shader *shader, GLenum stage)
{
    GLuint shaders[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(ProgramOf(shader), 2, &count, shaders);
    for (GLsizei i = 0; i < count; ++i)
    {
        GLint type = 0, length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        if ((GLenum)type != stage)
            continue;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        // The reported length counts the closing NUL, and glGetShaderSource writes that NUL too,
        // so the buffer needs the full length.
        std::string source((size_t)length, '\0');
        glGetShaderSource(shaders[i], length, nullptr, &source[0]);
        source.resize(source.size() - 1); // the NUL
        return source;
    }
    return "<no such stage>";
}

bool Linked(Shader *shader)
{
    GLint status = GL_FALSE;
    glGetProgramiv(ProgramOf(shader), GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

} // namespace

TEST_F(ShaderTest, SectionsAreCutAtTheirHeaders)
{
    // Preamble and foreign sections are ignored; the first line may be a
    // header; text after "]" on a header line is ignored.
    std::string text = std::string("[vert.glsl] the vertex program\n") + VERT +
                       "[vert.hlsl]\nnot glsl at all\n" + "[frag.glsl]\n" + FRAG;
    CaptureLog();
    Shader *shader = Shader::Create(text.c_str());
    EXPECT_EQ(GetCapturedLog(), ""); // a clean compile logs nothing
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(Linked(shader));

    // A section starts with its header's line break and stops before the
    // line break that precedes the next header.
    std::string vert = VERT;
    EXPECT_EQ(CompiledSource(shader, GL_VERTEX_SHADER), "\n" + vert.substr(0, vert.size() - 1));
    EXPECT_EQ(CompiledSource(shader, GL_FRAGMENT_SHADER), std::string("\n") + FRAG);
}

TEST_F(ShaderTest, LaterSectionOfTheSameNameWinsAndCarriageReturnsBreakLines)
{
    // A lone \r ends lines here. The first [frag.glsl] holds an empty main(), so the source read
    // back shows which of the two was used; its leading \r is the break of the header line.
    std::string text = "junk\r[frag.glsl]\rvoid main() { }\r[vert.glsl]\r" + std::string(VERT) +
                       "[frag.glsl]\r" + FRAG;
    Shader *shader = Shader::Create(text.c_str());
    EXPECT_EQ(CompiledSource(shader, GL_FRAGMENT_SHADER), std::string("\r") + FRAG);
    EXPECT_TRUE(Linked(shader));
}

TEST_F(ShaderTest, AHeaderRightAfterAHeaderLineStillStartsASection)
{
    // [vert.hlsl] is empty: the break that ends its header line is also the one before
    // [vert.glsl]. A scan that stepped past it before looking for the next header would miss the
    // vertex section.
    std::string text = "[vert.hlsl]\n[vert.glsl]\n" + std::string(VERT) + "[frag.glsl]\n" + FRAG;
    Shader *shader = Shader::Create(text.c_str());
    EXPECT_EQ(CompiledSource(shader, GL_VERTEX_SHADER).substr(0, 13), "\n#version 130");
}

TEST_F(ShaderTest, SameSectionsGiveTheSameProgram)
{
    std::string text = "// first\n" + Program(VERT, FRAG) + "[frag.hlsl]\nfloat4 x;\n";
    Shader *first = Shader::Create(text.c_str());
    // Taken after the first Create and compared by difference, because programs of earlier tests
    // may still be in the cache.
    int const count = Shader::CacheCount();

    // Only the preamble and the HLSL sections differ from text, so the lookup must not depend on
    // them.
    std::string other = "// other\n[vert.hlsl]\nsomething else\n" + Program(VERT, FRAG) +
                        "[frag.hlsl]\nfloat4 y;\n";
    EXPECT_EQ(Shader::Create(text.c_str()), first);
    EXPECT_EQ(Shader::Create(other.c_str()), first);
    EXPECT_EQ(Shader::CacheCount(), count);

    // A one-character change in a GLSL section is another program.
    std::string changed = Program(VERT, std::string(FRAG) + " ");
    EXPECT_NE(Shader::Create(changed.c_str()), first);
    EXPECT_EQ(Shader::CacheCount(), count + 1);
}

TEST_F(ShaderTest, VersionProbe)
{
    int version = Shader::GetVersion();
    EXPECT_TRUE(version == 130 || version == 120 || version == 110) << version;
    Shader::ForceVersion(120);
    EXPECT_EQ(Shader::GetVersion(), 120);
    Shader::ForceVersion(0);
    EXPECT_EQ(Shader::GetVersion(), version);
}

TEST_F(ShaderTest, Glsl130IsRewrittenFor120Drivers)
{
    // Puts any driver on the 1.20 path. There "in" becomes attribute in a vertex stage but varying
    // in a fragment stage, "out" becomes varying, and the version line changes to match.
    Shader::ForceVersion(120);
    std::string vert = "#version 130\n"
                       "in vec2 in_Position;\n"
                       "in vec4 in_Color;\n"
                       "out vec2 pass_Coord;\n"
                       "out vec4 pass_Color;\n"
                       "void main() { pass_Coord = in_Position; pass_Color = in_Color;\n"
                       "  gl_Position = vec4(in_Position, 0.0, 1.0); }\n";
    std::string frag = "#version 130\n"
                       "in vec2 pass_Coord;\n"
                       "in vec4 pass_Color;\n"
                       "void main() { gl_FragColor = pass_Color * pass_Coord.x; }\n";
    CaptureLog();
    Shader *shader = Shader::Create(Program(vert, frag).c_str());
    EXPECT_EQ(GetCapturedLog(), "");
    EXPECT_EQ(CompiledSource(shader, GL_VERTEX_SHADER),
              "\n#version 120\n"
              "attribute vec2 in_Position;\n"
              "attribute vec4 in_Color;\n"
              "varying vec2 pass_Coord;\n"
              "varying vec4 pass_Color;\n"
              "void main() { pass_Coord = in_Position; pass_Color = in_Color;\n"
              "  gl_Position = vec4(in_Position, 0.0, 1.0); }");
    EXPECT_EQ(CompiledSource(shader, GL_FRAGMENT_SHADER),
              "\n#version 120\n"
              "varying vec2 pass_Coord;\n"
              "varying vec4 pass_Color;\n"
              "void main() { gl_FragColor = pass_Color * pass_Coord.x; }\n");
    EXPECT_TRUE(Linked(shader));
}

TEST_F(ShaderTest, OnlyMainPrograms130AndNewerAreRewritten)
{
    Shader::ForceVersion(120);
    struct Case
    {
        char const *what;
        std::string frag;
    };
    // Each source carries "in vec2" in a comment as bait: a rewriter let loose on it would produce
    // "varying vec2" and fail the comparison. The third has a 1.30 version line but no entry
    // point, so even that line stays.
    Case const cases[] = {
        { "1.20 source", "#version 120\nvarying vec2 v; // in vec2\nvoid main() { gl_FragColor = "
                         "vec4(v, 0.0, 1.0); }\n" },
        { "no version",
          "varying vec2 w; // in vec2\nvoid main() { gl_FragColor = vec4(w, 0.0, 1.0); }\n" },
        { "no main(){", "#version 130\n// in vec2 but no entry point ( ) {\n" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.what);
        CaptureLog();
        Shader *shader = Shader::Create(Program(VERT, c.frag).c_str());
        GetCapturedLog();
        EXPECT_EQ(CompiledSource(shader, GL_FRAGMENT_SHADER), "\n" + c.frag);
    }

    // On a 1.30 driver nothing is rewritten.
    Shader::ForceVersion(130);
    // Under 1.20 this source would be rewritten, as it has both the version line and main(); the
    // driver version alone holds it back.
    std::string frag = std::string(FRAG) + "// in vec2\n";
    Shader *shader = Shader::Create(Program(VERT, frag).c_str());
    EXPECT_EQ(CompiledSource(shader, GL_FRAGMENT_SHADER), "\n" + frag);
}

TEST(ShaderText, TheVersionLineIsReplacedOrPutInFront)
{
    // What a platform whose GLSL dialect needs another version line (WebGL:
    // "#version 100") makes of a section after the rewriting.
    struct Case
    {
        char const *text, *expected;
    };
    // The version line goes together with a comment after it, while its line break and the text
    // before it stay. A text that ends with the version line gets no break added. Without such a
    // line the new one goes in front with a break of its own, even for empty text.
    Case const cases[] = {
        { "\n#version 120\nvoid main() {}\n", "\n#version 100\nvoid main() {}\n" },
        { "#version 130", "#version 100" },
        { "// first\n#version 120 // comment\nuniform float a;\n",
          "// first\n#version 100\nuniform float a;\n" },
        { "void main() {}\n", "#version 100\nvoid main() {}\n" },
        { "", "#version 100\n" },
    };
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(ruk::ReplaceVersionLine(c.text, "#version 100").C(), c.expected);
    }
}

TEST_F(ShaderTest, LongSectionsAreRewrittenWhole)
{
    Shader::ForceVersion(120);
    std::string padding;
    // Lines take 18, 19 or 20 characters for one, two or three digits: 10 * 18 + 90 * 19 + 400 *
    // 20 = 9890, above the 8000 required below.
    for (int i = 0; i < 500; ++i)
        padding += "// padding line " + std::to_string(i) + "\n";
    ASSERT_GT(padding.size(), 8000u);
    // The declaration and main() both lie beyond the padding, so a rewriter that handled only a
    // limited length would leave "in vec2 late" as it is or miss the entry point.
    std::string frag = "#version 130\n" + padding +
                       "in vec2 late;\nvoid main() { gl_FragColor = vec4(late, 0.0, 1.0); }\n";
    std::string vert =
        "#version 130\nin vec2 in_Position;\nout vec2 late;\n" + padding +
        "void main() { late = in_Position; gl_Position = vec4(in_Position, 0.0, 1.0); }\n";
    CaptureLog();
    Shader *shader = Shader::Create(Program(vert, frag).c_str());
    EXPECT_EQ(GetCapturedLog(), "");
    std::string compiled = CompiledSource(shader, GL_FRAGMENT_SHADER);
    EXPECT_EQ(compiled,
              "\n#version 120\n" + padding +
                  "varying vec2 late;\nvoid main() { gl_FragColor = vec4(late, 0.0, 1.0); }\n");
    EXPECT_TRUE(Linked(shader));
}

TEST_F(ShaderTest, CompileFailuresAreLoggedWithTheSource)
{
    std::string bad = "#version 130\nvoid main() { this is not glsl; }\n";
    CaptureLog();
    // Create returns an object even when a stage fails to compile, and still tries to link, so
    // callers get a non-null shader whose program did not link.
    Shader *shader = Shader::Create(Program(bad, FRAG).c_str());
    std::string err = GetCapturedLog();
    ASSERT_NE(shader, nullptr);
    EXPECT_FALSE(Linked(shader));
    EXPECT_HAS(err, "ERROR: failed to compile vertex shader: ");
    // Two breaks come before the source because the section starts with its own. The vertex
    // section lost its last break to the next header, so ERROR follows bad directly; the fragment
    // section below kept its own, so one more break appears there.
    EXPECT_HAS(err, "ERROR: shader source:\n\n" + bad + "ERROR");
    EXPECT_HAS(err, "ERROR: failed to link program: ");

    CaptureLog();
    Shader::Create(Program(VERT, bad).c_str());
    err = GetCapturedLog();
    EXPECT_HAS(err, "ERROR: failed to compile fragment shader: ");
    EXPECT_HAS(err, "ERROR: shader source:\n\n" + bad + "\nERROR");
}

TEST_F(ShaderTest, LinkFailureIsLogged)
{
    // Both stages compile; neither has a main().
    std::string vert = "#version 130\nvoid helper() { }\n";
    std::string frag = "#version 130\nvoid other() { }\n";
    CaptureLog();
    Shader *shader = Shader::Create(Program(vert, frag).c_str());
    std::string err = GetCapturedLog();
    EXPECT_FALSE(Linked(shader));
    EXPECT_HAS(err, "ERROR: failed to link program: ");
    EXPECT_LACKS(err, "compile");
}

TEST_F(ShaderTest, CompileWarningsGoToTheDebugLog)
{
    // The behaviour "warn" lets a shader compile despite an unknown extension but makes the
    // compiler say so, which gives a log for a successful compile.
    std::string vert = "#version 130\n#extension GL_RUK_no_such_thing : warn\n"
                       "in vec2 in_Position;\n"
                       "void main() { gl_Position = vec4(in_Position, 0.0, 1.0); }\n";
    CaptureLog();
    Shader *shader = Shader::Create(Program(vert, FRAG).c_str());
    std::string err = GetCapturedLog();
    EXPECT_TRUE(Linked(shader));
    EXPECT_HAS(err, "DEBUG: compile log for vertex shader: ");
    EXPECT_HAS(err, "DEBUG: shader source:\n\n" + vert);
    EXPECT_LACKS(err, "ERROR");
}

TEST_F(ShaderTest, AttributesAndUniforms)
{
    // All inputs and uniforms of both stages feed the output. A linker may drop unused ones, and
    // their locations would then be -1.
    std::string vert =
        "#version 130\n"
        "in vec3 in_Position;\n"
        "in vec4 in_Color;\n"
        "uniform mat4 u_Matrix;\n"
        "uniform mat3 u_Normal;\n"
        "uniform vec4 u_Lights[3];\n"
        "out vec4 pass_Color;\n"
        "void main() { pass_Color = in_Color + u_Lights[0] + u_Lights[1] + u_Lights[2]\n"
        "  + vec4(u_Normal * in_Position, 0.0);\n"
        "  gl_Position = u_Matrix * vec4(in_Position, 1.0); }\n";
    std::string frag = "#version 130\n"
                       "uniform int u_Int;\n"
                       "uniform float u_Float;\n"
                       "uniform vec2 u_Vec2;\n"
                       "uniform vec3 u_Vec3;\n"
                       "uniform vec4 u_Vec4;\n"
                       "in vec4 pass_Color;\n"
                       "void main() { gl_FragColor = pass_Color * u_Vec4 + vec4(u_Vec3, u_Float)\n"
                       "  + vec4(u_Vec2, float(u_Int), 0.0); }\n";
    Shader *shader = Shader::Create(Program(vert, frag).c_str());
    ASSERT_TRUE(Linked(shader));
    GLuint program = ProgramOf(shader);

    ShaderAttrib color = shader->GetAttribLocation("in_Color", VertexUsage::Color, 2);
    EXPECT_EQ(color.GetLocation(), glGetAttribLocation(program, "in_Color"));
    // The low half holds the usage from bit 16 up and the index below it: 11 << 16 | 2 = 720898.
    // The mask leaves out the upper half.
    EXPECT_EQ(color.m_flags & 0xffffffffu, (11u << 16) | 2u);

    CaptureLog();
    ShaderAttrib missing = shader->GetAttribLocation("in_Missing", VertexUsage::TexCoord, 0);
    EXPECT_EQ(GetCapturedLog(), "WARN: tried to query invalid attribute: in_Missing\n");
    // All 64 bits are compared here: 5 << 16 = 327680, index 0 adds nothing, and for an attribute
    // not found the upper half is zero.
    EXPECT_EQ(missing.m_flags, uint64_t(5) << 16);
    EXPECT_TRUE(ShaderAttrib().IsEnd());

    EXPECT_EQ(shader->GetUniformLocation("u_Nothing").m_location, -1);

    // OpenGL's glUniform calls act on the program in use, so Bind comes before the first
    // SetUniform. The glGetUniform calls name the program and read back what arrived.
    shader->Bind();
    ShaderUniform u;
    GLfloat f[16];
    GLint i = 0;

    shader->SetUniform(u = shader->GetUniformLocation("u_Int"), 7);
    glGetUniformiv(program, u.m_location, &i);
    EXPECT_EQ(i, 7);
    shader->SetUniform(u = shader->GetUniformLocation("u_Float"), 0.25f);
    glGetUniformfv(program, u.m_location, f);
    EXPECT_EQ(f[0], 0.25f);
    shader->SetUniform(u = shader->GetUniformLocation("u_Vec2"), vec2(1, 2));
    glGetUniformfv(program, u.m_location, f);
    EXPECT_EQ(vec2(f[0], f[1]), vec2(1, 2));
    shader->SetUniform(u = shader->GetUniformLocation("u_Vec3"), vec3(1, 2, 3));
    glGetUniformfv(program, u.m_location, f);
    EXPECT_EQ(vec3(f[0], f[1], f[2]), vec3(1, 2, 3));
    shader->SetUniform(u = shader->GetUniformLocation("u_Vec4"), vec4(1, 2, 3, 4));
    glGetUniformfv(program, u.m_location, f);
    EXPECT_EQ(vec4(f[0], f[1], f[2], f[3]), vec4(1, 2, 3, 4));

    Array<vec4> lights;
    lights.Push(vec4(1, 0, 0, 0));
    lights.Push(vec4(0, 2, 0, 0));
    lights.Push(vec4(0, 0, 3, 0));
    shader->SetUniform(u = shader->GetUniformLocation("u_Lights"), lights);
    // Array elements have their own locations; reading the last one shows that the whole array was
    // sent and not just the first vec4.
    glGetUniformfv(program, glGetUniformLocation(program, "u_Lights[2]"), f);
    EXPECT_EQ(vec4(f[0], f[1], f[2], f[3]), vec4(0, 0, 3, 0));

    // Matrices arrive as they lie in memory, column after column.
    mat4 m = mat4::translate(5, 6, 7);
    shader->SetUniform(u = shader->GetUniformLocation("u_Matrix"), m);
    glGetUniformfv(program, u.m_location, f);
    // Elements 12 to 14 belong to the fourth column, where a translation lies. Sent transposed,
    // element 12 would be 0.
    EXPECT_EQ(f[12], 5.0f);
    EXPECT_EQ(f[14], 7.0f);
    mat3 n(1, 2, 3, 4, 5, 6, 7, 8, 9);
    shader->SetUniform(u = shader->GetUniformLocation("u_Normal"), n);
    glGetUniformfv(program, u.m_location, f);
    // The nine arguments keep their order, so element 1 is 2 and element 6 is 7; a transposed
    // upload would give 4 and 3.
    EXPECT_EQ(f[1], 2.0f);
    EXPECT_EQ(f[6], 7.0f);

    shader->Unbind();
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST(ShaderDeathTest, MissingSectionsStopTheProcess)
{
    std::string const no_vert = "ERROR: no vertex shader found… sorry, I’m gonna crash now.\n";
    std::string const no_frag = "ERROR: no fragment shader found… sorry, I’m gonna crash now.\n";
    EXPECT_DEATH(Shader::Create("[frag.glsl]\nvoid main() {}\n"), ruk_test::Literal(no_vert));
    EXPECT_DEATH(Shader::Create("[vert.glsl]\nvoid main() {}\n[vert.hlsl]\n"),
                 ruk_test::Literal(no_frag));
    // With no section at all, both stages are reported before the process stops.
    EXPECT_DEATH(Shader::Create("void main() {}\n"), ruk_test::Literal(no_vert + no_frag));
    // Names compare exactly.
    EXPECT_DEATH(Shader::Create("[vert.glsl ]\n\n[frag.glsl]\n"), ruk_test::Literal(no_vert));
}

using ShaderCacheDeathTest = ShaderTest;

TEST_F(ShaderCacheDeathTest, The257thProgramIsRefused)
{
    // The loop has no exit of its own; the refused Create is what ends it.
    auto fill = []
    {
        for (int i = 0;; ++i)
        {
            // The number makes each vertex source different, so each pass needs a new cache entry.
            // From an empty cache, i = 0 to 255 fill it and i = 256 is refused.
            std::string vert = std::string(VERT) + "// " + std::to_string(i) + "\n";
            Shader::Create(Program(vert, FRAG).c_str());
        }
    };
    // The filling happens in the child process, so the test process keeps its cache room for later
    // tests.
    EXPECT_DEATH(fill(),
                 ruk_test::AssertMessage("gpu/shader.cpp", "too many shader programs",
                                         "too many shader programs: the cache has room for 256"));
}
