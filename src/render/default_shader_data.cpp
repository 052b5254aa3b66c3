/*
 * Feeds the mesh programs their uniforms, from the shared frame state and the model matrix of each
 * draw. The constructor looks up the locations in the program of every light slot, and DrawProgram
 * chooses between that one and a bounded variant made on first need. GetDrawShader and
 * SetupShaderDatas both ask DrawProgram, so the shader a caller binds is the one whose locations
 * are then filled; the skip switch must not change between the two calls.
 */
#include "render/default_shader_data.h"

#include "render/framestate.h"
#include "render/renderer_state.h"
#include "ruk/base/log.h"

namespace ruk
{

void DefaultShaderData::SetSkipUnlitLights(bool on)
{
    RendererState::Get().skip_unlit_lights = on;
}

DefaultShaderData::DefaultShaderData(int mode)
    : GpuShaderData(UsageBit(VertexUsage::Position) | UsageBit(VertexUsage::Normal) |
                        UsageBit(VertexUsage::Color),
                    Shader::Create(ProgramText(mode)), mode)
{
    // The bit has to be set before the data reaches AddGpuData, which picks the attributes and the
    // vertex layout from the usage set.
    if (mode == 4)
        m_usage_set |= UsageBit(VertexUsage::TexCoord);

    static char const *const names[] = {
        "in_ModelView", "in_Inv_ModelView", "in_View",   "in_Inv_View",
        "in_Proj",      "in_NormalMat",     "in_Damage", "u_Lights",
    };
    for (char const *name : names)
        AddUniform(name);
    m_all.shader = m_shader;
    m_all.modelview = *GetUniform("in_ModelView");
    m_all.inv_modelview = *GetUniform("in_Inv_ModelView");
    m_all.view = *GetUniform("in_View");
    m_all.inv_view = *GetUniform("in_Inv_View");
    m_all.proj = *GetUniform("in_Proj");
    m_all.normalmat = *GetUniform("in_NormalMat");
    m_all.damage = *GetUniform("in_Damage");
    m_all.lights = *GetUniform("u_Lights");
}

DefaultShaderData::~DefaultShaderData()
{
}

DefaultShaderData::Program DefaultShaderData::Locate(Shader *shader)
{
    Program p;
    p.shader = shader;
    p.modelview = shader->GetUniformLocation("in_ModelView");
    p.inv_modelview = shader->GetUniformLocation("in_Inv_ModelView");
    p.view = shader->GetUniformLocation("in_View");
    p.inv_view = shader->GetUniformLocation("in_Inv_View");
    p.proj = shader->GetUniformLocation("in_Proj");
    p.normalmat = shader->GetUniformLocation("in_NormalMat");
    p.damage = shader->GetUniformLocation("in_Damage");
    p.lights = shader->GetUniformLocation("u_Lights");
    p.light_slots = shader->GetUniformLocation("u_LightSlots");
    return p;
}

DefaultShaderData::Program const &DefaultShaderData::DrawProgram()
{
    // The switch is read at each draw, so turning it off returns even an object with a finished
    // variant to the full program.
    if (!RendererState::Get().skip_unlit_lights || !IsLit(m_render_mode))
        return m_all;
    // The pointer doubles as the mark that the choice was made, whether it ended in the variant or
    // in the fallback.
    if (m_bounded.shader)
        return m_bounded;

    // The mesh binds its streams to the locations the attributes have in
    // the program of every slot; the variant has the same vertex stage, but
    // one whose attributes landed elsewhere could not draw the mesh.
    Shader *shader = Shader::Create(ProgramText(m_render_mode, true));
    bool same_inputs = true;
    for (Named<ShaderAttrib> const &a : m_attributes)
        same_inputs = same_inputs &&
                      shader->GetAttribLocation(a.name.C(), a.value.GetUsage(), a.value.GetIndex())
                              .GetLocation() == a.value.GetLocation();
    if (same_inputs)
        m_bounded = Locate(shader);
    else
    {
        Log::Warn("the bounded-light mesh program has other attribute locations; "
                  "meshes are drawn with every light slot\n");
        // Storing the full program here settles the matter for this object: later calls return
        // above without creating the variant or warning again.
        m_bounded = m_all;
    }
    return m_bounded;
}

Shader *DefaultShaderData::GetDrawShader()
{
    return DrawProgram().shader;
}

void DefaultShaderData::SetupShaderDatas(mat4 const &model)
{
    MeshFrameState const &frame = CurrentMeshFrameState();
    Program const &p = DrawProgram();
    Shader *shader = p.shader;
    mat4 const modelview = frame.view * model;

    shader->SetUniform(p.lights, frame.lights);
    // The full program leaves this location unset. In the variant a count of 3 makes the loop take
    // slots 0 to 2.
    if (p.light_slots.m_location >= 0)
        shader->SetUniform(p.light_slots, frame.lit_slots);
    shader->SetUniform(p.modelview, modelview);
    // The inverse is only worth computing for a program that reads it.
    if (p.inv_modelview.m_location >= 0)
        shader->SetUniform(p.inv_modelview, inverse(modelview));
    shader->SetUniform(p.view, frame.view);
    if (p.inv_view.m_location >= 0)
        shader->SetUniform(p.inv_view, frame.inv_view);
    shader->SetUniform(p.proj, frame.proj);
    shader->SetUniform(p.normalmat, normalmatrix(modelview));
    shader->SetUniform(p.damage, 0.f);
}

} // namespace ruk
