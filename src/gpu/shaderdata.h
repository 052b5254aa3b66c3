#pragma once

// A GLSL program tied to the vertex attributes it reads (its usage set) and
// to the uniforms it sets before each draw. A mesh keeps one of these per
// render mode (see render/meshdata.h). Locations are looked up once, when the
// uniforms and attributes are added; drawing only searches the short lists
// by name.
//
// Threads: the main thread only (OpenGL); deleted with its mesh's GPU data.
//
//   class TintData : public GpuShaderData
//   {
//       ...constructor: AddUniform("u_Tint"); AddAttribute("in_Vertex", ...);
//       void SetupShaderDatas(mat4 const &model) override;   // per draw
//   };

#include <cstdint>

#include "gpu/shader.h"
#include "gpu/vertexusage.h"
#include "ruk/base/array.h"
#include "ruk/base/matrix.h"
#include "ruk/base/string.h"

namespace ruk
{

// Usage-set bits.
constexpr uint16_t UsageBit(VertexUsage usage)
{
    return uint16_t(1u << int(usage));
}

class GpuShaderData
{
public:
    GpuShaderData(uint16_t usage_set, Shader *shader, int render_mode);
    virtual ~GpuShaderData();

    GpuShaderData(GpuShaderData const &) = delete;
    GpuShaderData &operator=(GpuShaderData const &) = delete;

    // Sets the program's uniforms for one draw with this model matrix; the
    // program is already bound. The base sets nothing.
    virtual void SetupShaderDatas(mat4 const &model);
    // The program a draw binds before SetupShaderDatas; the base gives its
    // one program.
    virtual Shader *GetDrawShader() { return m_shader; }

    // The attribute names the mesh binds its vertex streams to.
    virtual char const *GetInVertexName() const { return "in_Vertex"; }
    virtual char const *GetInNormalName() const { return "in_Normal"; }
    virtual char const *GetInColorName() const { return "in_Color"; }
    virtual char const *GetInTexCoordName() const { return "in_TexCoord"; }

    // A uniform the program lacks keeps location -1, which OpenGL ignores.
    void AddUniform(char const *name);
    // An attribute the program lacks logs a warning and uses location 0.
    void AddAttribute(char const *name, VertexUsage usage, int index);

    // Exact-name lookups; null when the name was never added.
    ShaderUniform const *GetUniform(char const *name) const;
    ShaderAttrib const *GetAttribute(char const *name) const;

    uint16_t GetUsageSet() const { return m_usage_set; }
    Shader *GetShader() const { return m_shader; }
    int GetRenderMode() const { return m_render_mode; }
    int UniformCount() const { return m_uniforms.Count(); }
    int AttributeCount() const { return m_attributes.Count(); }

protected:
    template <typename T> struct Named
    {
        String name;
        T value;
    };

    uint16_t m_usage_set;
    Shader *m_shader;
    int m_render_mode;
    Array<Named<ShaderUniform>> m_uniforms;
    Array<Named<ShaderAttrib>> m_attributes;
};

} // namespace ruk
