/*
 * Turns one text of named sections into a linked OpenGL program and hands the same program out
 * again for the same sections. Create cuts the text up, looks for the checksums in the cache held
 * by GpuState, and on a miss has the constructor compile and link. Each section is first adapted
 * to the GLSL version that GetVersion settles on, so that version is fixed by the first compile at
 * the latest. Binding goes through Video, while uniforms go straight to OpenGL and reach whichever
 * program is bound.
 */
#include "gpu/shader.h"

#include <GL/glew.h>
#include <cstdlib>
#include <cstring>

#include "gpu/gpu_state.h"
#include "gpu/shader_text.h"
#include "gpu/video.h"
#include "platform/gl_profile.h"
#include "ruk/base/assert.h"
#include "ruk/base/hash.h"
#include "ruk/base/log.h"
#include "ruk/base/string.h"

namespace ruk
{

struct Shader::Data
{
    GLuint program = 0;
    GLuint vert = 0;
    GLuint frag = 0;
    // Checksums of the sections as passed in, before any rewriting for the driver; Create compares
    // both.
    uint32_t vert_crc = 0;
    uint32_t frag_crc = 0;
};

namespace
{

int const LOG_SIZE = 4096;

// Returns the shader object even when compilation failed; the failure then shows up again as a
// link error in the constructor.
GLuint Compile(GLenum type, char const *name, char const *text)
{
    // The rewrite decides by the section's own "#version", so it has to run before that line is
    // replaced.
    String source = RewriteShaderSection(text, type == GL_VERTEX_SHADER, Shader::GetVersion());
    if (char const *line = GlslVersionLine())
        source = ReplaceVersionLine(source.C(), line);
    char const *sources[] = { source.C() };

    // The null length array tells OpenGL that the source ends at its NUL. OpenGL copies the text,
    // so source may go away on return.
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);

    char log[LOG_SIZE];
    GLsizei len = 0;
    log[0] = '\0';
    glGetShaderInfoLog(shader, LOG_SIZE, &len, log);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);

    if (status != GL_TRUE)
    {
        Log::Error("failed to compile %s shader: %s", name, log);
        Log::Error("shader source:\n%s\n", source.C());
    }
    else if (len > 16)
    {
        Log::Debug("compile log for %s shader: %s", name, log);
        Log::Debug("shader source:\n%s\n", source.C());
    }
    return shader;
}

} // namespace

Shader *Shader::Create(char const *text)
{
    ASSERT(text);
    // The added line break lets a header on the very first line count. Parsing writes NULs into
    // buf, and vert and frag point into it, so they are valid only until Create returns.
    String buf = String("\n") + String(text);
    Array<ShaderSection> sections = ParseShaderSections(&buf[0]);

    char const *vert = FindShaderSection(sections, "vert.glsl");
    char const *frag = FindShaderSection(sections, "frag.glsl");
    if (!vert)
        Log::Error("no vertex shader found… sorry, I’m gonna crash now.\n");
    if (!frag)
        Log::Error("no fragment shader found… sorry, I’m gonna crash now.\n");
    // Checked after both messages, so a text lacking both sections logs both before the program
    // stops.
    if (!vert || !frag)
        abort();

    uint32_t vc = Hash(vert), fc = Hash(frag);
    GpuState &gpu = GpuState::Get();
    // A hit needs both checksums to match: two texts sharing a vertex section but not a fragment
    // section get separate programs. A hit returns the program as it was built, even if
    // ForceVersion has been called since.
    for (int i = 0; i < gpu.shader_count; ++i)
        if (gpu.shaders[i]->m_data->vert_crc == vc && gpu.shaders[i]->m_data->frag_crc == fc)
            return gpu.shaders[i];

    int const room = GpuState::ShaderCacheSize;
    // Tested after the search, so a full cache still serves programs it already holds. With 255
    // entries one more fits; with 256 this stops.
    ASSERT(gpu.shader_count < room, "too many shader programs: the cache has room for %d", room);
    Shader *ret = new Shader(vert, frag);
    gpu.shaders[gpu.shader_count++] = ret;
    return ret;
}

Shader::Shader(char const *vert, char const *frag) : m_data(new Data)
{
    m_data->vert_crc = Hash(vert);
    m_data->vert = Compile(GL_VERTEX_SHADER, "vertex", vert);
    m_data->frag_crc = Hash(frag);
    m_data->frag = Compile(GL_FRAGMENT_SHADER, "fragment", frag);

    m_data->program = glCreateProgram();
    glAttachShader(m_data->program, m_data->vert);
    glAttachShader(m_data->program, m_data->frag);
    glLinkProgram(m_data->program);

    char log[LOG_SIZE];
    GLsizei len = 0;
    log[0] = '\0';
    glGetProgramInfoLog(m_data->program, LOG_SIZE, &len, log);
    GLint status = GL_FALSE;
    glGetProgramiv(m_data->program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
        Log::Error("failed to link program: %s", log);
    else if (len > 16)
        Log::Debug("link log for program: %s", log);

    glValidateProgram(m_data->program);
}

ShaderAttrib Shader::GetAttribLocation(char const *name, VertexUsage usage, int index) const
{
    GLint location = glGetAttribLocation(m_data->program, name);
    if (location < 0)
    {
        Log::Warn("tried to query invalid attribute: %s\n", name);
        // OpenGL reports an unknown name as -1, which is no valid index for the attribute calls in
        // VertexDeclaration::SetStream.
        location = 0;
    }
    return ShaderAttrib(usage, index, location);
}

ShaderUniform Shader::GetUniformLocation(char const *name) const
{
    ShaderUniform ret;
    ret.m_location = glGetUniformLocation(m_data->program, name);
    return ret;
}

void Shader::SetUniform(ShaderUniform const &uni, int i)
{
    glUniform1i(uni.m_location, i);
}

void Shader::SetUniform(ShaderUniform const &uni, float f)
{
    glUniform1f(uni.m_location, f);
}

void Shader::SetUniform(ShaderUniform const &uni, vec2 const &v)
{
    glUniform2fv(uni.m_location, 1, &v.x);
}

void Shader::SetUniform(ShaderUniform const &uni, vec3 const &v)
{
    glUniform3fv(uni.m_location, 1, &v.x);
}

void Shader::SetUniform(ShaderUniform const &uni, vec4 const &v)
{
    glUniform4fv(uni.m_location, 1, &v.x);
}

void Shader::SetUniform(ShaderUniform const &uni, Array<vec4> const &v)
{
    // An empty array has no first element to point at; a count of 0 then uploads nothing.
    glUniform4fv(uni.m_location, v.Count(), v.Count() ? &v[0].x : nullptr);
}

void Shader::SetUniform(ShaderUniform const &uni, mat3 const &m)
{
    // GL_FALSE means no transposing: OpenGL reads the floats in memory order, column by column, so
    // m[0] becomes the first column.
    glUniformMatrix3fv(uni.m_location, 1, GL_FALSE, &m[0].x);
}

void Shader::SetUniform(ShaderUniform const &uni, mat4 const &m)
{
    glUniformMatrix4fv(uni.m_location, 1, GL_FALSE, &m[0].x);
}

void Shader::Bind() const
{
    Video::SetProgram(m_data->program);
}

void Shader::Unbind() const
{
    // Going through Video rather than calling glUseProgram here keeps the render-state mirror
    // informed.
    Video::SetProgram(0);
}

uint32_t Shader::GetProgram() const
{
    return m_data->program;
}

int Shader::GetVersion()
{
    // A reference, so each assignment below is also the stored answer; 0 stands for not yet known.
    int &version = GpuState::Get().glsl_version;
    if (version)
        return version;
    // A nonzero dialect from the platform layer wins and skips the probing.
    if ((version = GlslDialect()))
        return version;

    static char const *const v130 =
        "#version 130\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 0.0); }";
    static char const *const v120 =
        "#version 120\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 0.0); }";

    // Judged by the info log, not the status: a 1.30 text that compiles
    // with a warning counts as unsupported.
    auto log_length = [](GLuint shader, char const *text)
    {
        char log[LOG_SIZE];
        GLsizei len = 0;
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glGetShaderInfoLog(shader, LOG_SIZE, &len, log);
        return len;
    };

    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    // Tries the newest version first on one reused shader object. A driver that logs something for
    // the 1.30 text and nothing for the 1.20 text gives 120; 110 is the remainder and is not
    // tried.
    if (log_length(shader, v130) <= 0)
        version = 130;
    else if (log_length(shader, v120) <= 0)
        version = 120;
    else
        version = 110;
    glDeleteShader(shader);
    return version;
}

void Shader::ForceVersion(int version)
{
    GpuState::Get().glsl_version = version;
}

int Shader::CacheCount()
{
    return GpuState::Get().shader_count;
}

} // namespace ruk
