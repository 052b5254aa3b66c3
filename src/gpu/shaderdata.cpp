/*
 * Stores each uniform and attribute name with the location the program gives it, then answers
 * lookups by comparing names in the order they were added. A name added twice therefore yields its
 * first entry.
 */
#include "gpu/shaderdata.h"

#include <cstring>

namespace ruk
{

GpuShaderData::GpuShaderData(uint16_t usage_set, Shader *shader, int render_mode)
    : m_usage_set(usage_set), m_shader(shader), m_render_mode(render_mode)
{
}

// The shader is not deleted here: programs made by Shader::Create stay in its cache and may be
// shared by several shader datas.
GpuShaderData::~GpuShaderData()
{
}

void GpuShaderData::SetupShaderDatas(mat4 const &)
{
}

void GpuShaderData::AddUniform(char const *name)
{
    m_uniforms.Push(Named<ShaderUniform>{ String(name), m_shader->GetUniformLocation(name) });
}

void GpuShaderData::AddAttribute(char const *name, VertexUsage usage, int index)
{
    m_attributes.Push(
        Named<ShaderAttrib>{ String(name), m_shader->GetAttribLocation(name, usage, index) });
}

ShaderUniform const *GpuShaderData::GetUniform(char const *name) const
{
    for (Named<ShaderUniform> const &u : m_uniforms)
        if (strcmp(u.name.C(), name) == 0)
            return &u.value;
    return nullptr;
}

ShaderAttrib const *GpuShaderData::GetAttribute(char const *name) const
{
    for (Named<ShaderAttrib> const &a : m_attributes)
        if (strcmp(a.name.C(), name) == 0)
            return &a.value;
    return nullptr;
}

} // namespace ruk
