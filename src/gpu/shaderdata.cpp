#include "gpu/shaderdata.h"

#include <cstring>

#include "camera.h"
#include "light.h"
#include "ruk/base/assert.h"
#include "scene.h"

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
}

DefaultShaderData::~DefaultShaderData() {}

void DefaultShaderData::SetupShaderDatas(mat4 const &model)
{
    Scene *scene = Scene::GetDefault();
    ASSERT(scene, "drawing a mesh needs the scene (Video::Setup)");
    Camera *camera = scene->GetCamera();
    ASSERT(camera, "drawing a mesh needs a camera");

    mat4 const proj = camera->GetProjection();
    mat4 const view = camera->GetView();
    mat4 const modelview = view * model;
    mat3 const normalmat = normalmatrix(modelview);

    // Two entries per light, position (w = 1 for a point light) then
    // colour. The programs read ProgramLights lights whatever the count,
    // and a uniform keeps what it was last given: pad every one of them
    // with an unlit entry, or lights of an earlier draw would still shine.
    m_lights.Clear();
    for (Light *light : scene->GetLights())
    {
        m_lights.Push(vec4(light->m_position, light->m_point ? 1.f : 0.f));
        m_lights.Push(light->m_color);
    }
    while (m_lights.Count() < 2 * ProgramLights)
    {
        m_lights.Push(vec4(0.f));
        m_lights.Push(vec4(0.f));
    }
    m_shader->SetUniform(*GetUniform("u_Lights"), m_lights);

    m_shader->SetUniform(*GetUniform("in_ModelView"), modelview);
    // The inverses are only worth computing for a program that reads them.
    ShaderUniform const &inv_modelview = *GetUniform("in_Inv_ModelView");
    if (inv_modelview.m_location >= 0)
        m_shader->SetUniform(inv_modelview, inverse(modelview));
    m_shader->SetUniform(*GetUniform("in_View"), view);
    ShaderUniform const &inv_view = *GetUniform("in_Inv_View");
    if (inv_view.m_location >= 0)
        m_shader->SetUniform(inv_view, inverse(view));
    m_shader->SetUniform(*GetUniform("in_Proj"), proj);
    m_shader->SetUniform(*GetUniform("in_NormalMat"), normalmat);
    m_shader->SetUniform(*GetUniform("in_Damage"), 0.f);
}

} // namespace ruk
