#include "gpu/shaderdata.h"

#include <cstring>

#include "gpu/framestate.h"

namespace ruk
{

GpuShaderData::GpuShaderData(uint16_t usage_set, Shader *shader, int render_mode)
    : m_usage_set(usage_set), m_shader(shader), m_render_mode(render_mode)
{
}

GpuShaderData::~GpuShaderData() {}

void GpuShaderData::SetupShaderDatas(mat4 const &) {}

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

DefaultShaderData::DefaultShaderData(int mode)
    : GpuShaderData(UsageBit(VertexUsage::Position) | UsageBit(VertexUsage::Normal)
                        | UsageBit(VertexUsage::Color),
                    Shader::Create(ProgramText(mode)), mode)
{
    if (mode == 4)
        m_usage_set |= UsageBit(VertexUsage::TexCoord);

    static char const *const names[] = {
        "in_ModelView", "in_Inv_ModelView", "in_View",   "in_Inv_View",
        "in_Proj",      "in_NormalMat",     "in_Damage", "u_Lights",
    };
    for (char const *name : names)
        AddUniform(name);
    m_modelview = *GetUniform("in_ModelView");
    m_inv_modelview = *GetUniform("in_Inv_ModelView");
    m_view = *GetUniform("in_View");
    m_inv_view = *GetUniform("in_Inv_View");
    m_proj = *GetUniform("in_Proj");
    m_normalmat = *GetUniform("in_NormalMat");
    m_damage = *GetUniform("in_Damage");
    m_lights = *GetUniform("u_Lights");
}

DefaultShaderData::~DefaultShaderData() {}

void DefaultShaderData::SetupShaderDatas(mat4 const &model)
{
    MeshFrameState const &frame = CurrentMeshFrameState();
    mat4 const modelview = frame.view * model;

    m_shader->SetUniform(m_lights, frame.lights);
    m_shader->SetUniform(m_modelview, modelview);
    // The inverse is only worth computing for a program that reads it.
    if (m_inv_modelview.m_location >= 0)
        m_shader->SetUniform(m_inv_modelview, inverse(modelview));
    m_shader->SetUniform(m_view, frame.view);
    if (m_inv_view.m_location >= 0)
        m_shader->SetUniform(m_inv_view, frame.inv_view);
    m_shader->SetUniform(m_proj, frame.proj);
    m_shader->SetUniform(m_normalmat, normalmatrix(modelview));
    m_shader->SetUniform(m_damage, 0.f);
}

} // namespace ruk
