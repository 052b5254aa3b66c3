#pragma once

// A GLSL program tied to the vertex attributes it reads (its usage set) and
// to the uniforms it sets before each draw. A mesh keeps one of these per
// render mode (see gpu/meshdata.h). Locations are looked up once, when the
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
constexpr uint16_t UsageBit(VertexUsage usage) { return uint16_t(1u << int(usage)); }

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
    template <typename T>
    struct Named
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

// The engine's lit mesh programs, one per render mode:
//   0  lit vertex colour, with the damage tint
//   1  unlit vertex colour
//   2  lit white, keeping the vertex alpha
//   3  colour from the normal's direction
//   4  colour from the texture coordinates (also reads TexCoord)
// Lighting takes every light the scene registered this frame, under the
// scene's current camera. What depends only on the camera and the lights
// is computed once for all the draws that share them (gpu/framestate.h).
class DefaultShaderData : public GpuShaderData
{
public:
    static int const ModeCount = 5;
    // The lights the programs take into account ("u_Lights" holds two
    // entries for each); more are sent but not used.
    static int const ProgramLights = 8;

    // mode must be 0 to 4.
    explicit DefaultShaderData(int mode);
    ~DefaultShaderData() override;

    void SetupShaderDatas(mat4 const &model) override;

    // The built-in program text (shader source format) of a render mode.
    static char const *ProgramText(int mode);

private:
    // The uniforms' locations, taken once from the list by name.
    ShaderUniform m_modelview, m_inv_modelview, m_view, m_inv_view, m_proj, m_normalmat,
        m_damage, m_lights;
};

} // namespace ruk
