#pragma once

// GLSL programs built from one text of named sections: a line "[vert.glsl]"
// starts the vertex program and "[frag.glsl]" the fragment program; other
// sections (e.g. for another back end) are parsed and ignored. Programs are
// cached by the checksums of the two sections and live until the process
// ends. On drivers without GLSL 1.30, 1.30 sections are rewritten to 1.20.
//
// Threads: the main thread only (OpenGL, and the cache has no lock).
//
//   Shader *s = Shader::Create("[vert.glsl]\n...\n[frag.glsl]\n...\n");
//   ShaderUniform tint = s->GetUniformLocation("u_Tint");
//   s->Bind();
//   s->SetUniform(tint, vec4(1.0f, 0.5f, 0.0f, 1.0f));
//   ...draw...
//   s->Unbind();

#include <cstdint>

#include "gpu/vertexusage.h"
#include "ruk/base/array.h"
#include "ruk/base/matrix.h"

namespace ruk
{

// A vertex attribute of a linked program: usage and usage index in the low
// word, location in the high word. The default value (all bits set) ends
// attribute lists.
struct ShaderAttrib
{
    constexpr ShaderAttrib() : m_flags(~uint64_t(0)) {}
    constexpr ShaderAttrib(VertexUsage usage, int index, int location)
        : m_flags((uint64_t)(uint32_t)location << 32 |
                  (uint64_t)(((uint32_t)usage << 16) | ((uint32_t)index & 0xffffu)))
    {
    }

    bool IsEnd() const { return m_flags == ~uint64_t(0); }
    VertexUsage GetUsage() const { return VertexUsage(int((m_flags >> 16) & 0xffffu)); }
    int GetIndex() const { return int(m_flags & 0xffffu); }
    int GetLocation() const { return int(uint32_t(m_flags >> 32)); }

    uint64_t m_flags;
};

// A uniform location; -1 when the program has no such uniform, which
// OpenGL then silently ignores.
struct ShaderUniform
{
    int m_location = -1;
    uint32_t m_extra[2] = { 0, 0 };
};

class Shader
{
public:
    // Never returns null for a text with both sections. A text without one
    // of them logs why and aborts. Compile and link failures are logged
    // with the source; the program is still returned (and draws nothing).
    static Shader *Create(char const *text);

    // A missing attribute (e.g. optimised away) logs a warning and uses
    // location 0.
    ShaderAttrib GetAttribLocation(char const *name, VertexUsage usage, int index) const;
    ShaderUniform GetUniformLocation(char const *name) const;

    // The program must be bound.
    void SetUniform(ShaderUniform const &uni, int i);
    void SetUniform(ShaderUniform const &uni, float f);
    void SetUniform(ShaderUniform const &uni, vec2 const &v);
    void SetUniform(ShaderUniform const &uni, vec3 const &v);
    void SetUniform(ShaderUniform const &uni, vec4 const &v);
    void SetUniform(ShaderUniform const &uni, Array<vec4> const &v);
    void SetUniform(ShaderUniform const &uni, mat3 const &m);
    void SetUniform(ShaderUniform const &uni, mat4 const &m);

    void Bind() const;
    void Unbind() const;

    // The OpenGL program object.
    uint32_t GetProgram() const;

    // The newest GLSL version the driver takes without complaint: 130, 120
    // or 110. Probed once.
    static int GetVersion();

    // For tests: answer version from now on instead of probing the driver
    // (0 lets the next GetVersion probe again).
    static void ForceVersion(int version);

    // How many distinct programs have been built (the cache holds 256).
    static int CacheCount();

private:
    Shader(char const *vert, char const *frag);

    struct Data;
    Data *m_data;
};

} // namespace ruk
