// The demo's draw tick: water, meshes and scroll text into the off-screen
// image, then the glyph pass onto the window.
#include <GL/glew.h>

#include "camera.h"
#include "effect_shaders.h"
#include "gpu/drivertime.h"
#include "gpu/framebuffer.h"
#include "gpu/rendercontext.h"
#include "gpu/vertexbuffer.h"
#include "gpu/video.h"
#include "orvanis.h"
#include "platform/rand.h"
#include "render/meshdata.h"
#include "scene.h"
#include "tileset.h"

namespace orvanis
{

using namespace ruk;

namespace
{

ivec2 const offscreen_size(512, 256);
// 8-bit RGBA colour, stored in reverse (BGRA) order.
FramebufferFormat const offscreen_format(36, true);
// Two texels per glyph cell: cells -64..63 by -32..31 around the window's
// centre, more than the 120 x 40 of the show. Float, so that the palette
// colours are kept exactly.
ivec2 const glyph_cells_size(256, 64);
FramebufferFormat const glyph_cells_format(FramebufferFormat::RGBA + FramebufferFormat::Float32);

} // namespace

// Shared by all instances and read again in each drawn frame, so a change takes effect with the
// next DrawFrame, also one made through RedrawFrame.
bool Orvanis::s_glyph_cell_pass = true;
bool Orvanis::s_unblended_opaque = true;
bool Orvanis::s_early_flush = true;

// Runs once, from the first draw tick, because the constructor has no OpenGL context. It prepares
// both ways of drawing the glyphs, so that s_glyph_cell_pass can be switched between frames
// without more set-up.
void Orvanis::SetUpGpu()
{
    m_scroll_shader = Shader::Create(scroll_shader);
    m_scroll_position = m_scroll_shader->GetAttribLocation("in_Position", VertexUsage::Position, 0);
    m_scroll_text = m_scroll_shader->GetUniformLocation("in_Text");
    m_scroll_time = m_scroll_shader->GetUniformLocation("u_Time");

    m_glyph_shader = Shader::Create(glyph_shader);
    m_glyph_position = m_glyph_shader->GetAttribLocation("in_Position", VertexUsage::Position, 0);
    m_glyph_texture = m_glyph_shader->GetUniformLocation("in_Texture");
    m_glyph_atlas = m_glyph_shader->GetUniformLocation("in_Glyphs");
    m_glyph_resolution = m_glyph_shader->GetUniformLocation("in_Resolution");
    m_glyph_random = m_glyph_shader->GetUniformLocation("in_Random");

    m_water_shader = Shader::Create(water_shader);
    m_water_position = m_water_shader->GetAttribLocation("in_Position", VertexUsage::Position, 0);
    m_water_time = m_water_shader->GetUniformLocation("u_Time");
    m_water_color1 = m_water_shader->GetUniformLocation("u_Color1");
    m_water_color2 = m_water_shader->GetUniformLocation("u_Color2");

    m_cells_shader = Shader::Create(glyph_cells_shader);
    m_cells_position = m_cells_shader->GetAttribLocation("in_Position", VertexUsage::Position, 0);
    m_cells_texture = m_cells_shader->GetUniformLocation("in_Texture");
    m_cells_resolution = m_cells_shader->GetUniformLocation("in_Resolution");
    m_cells_random = m_cells_shader->GetUniformLocation("in_Random");

    m_pixels_shader = Shader::Create(glyph_pixels_shader);
    m_pixels_position = m_pixels_shader->GetAttribLocation("in_Position", VertexUsage::Position, 0);
    m_pixels_cells = m_pixels_shader->GetUniformLocation("in_Cells");
    m_pixels_atlas = m_pixels_shader->GetUniformLocation("in_Glyphs");
    m_pixels_resolution = m_pixels_shader->GetUniformLocation("in_Resolution");

    m_framebuffer = new Framebuffer(offscreen_size, offscreen_format);
    m_glyph_cells = new Framebuffer(glyph_cells_size, glyph_cells_format);

    m_vdecl = new VertexDeclaration(VertexStream<vec2>(VertexUsage::Position));
    int const size = m_quad.Count() * (int)sizeof(vec2);
    m_vbo = new VertexBuffer(size);
    // The size is in bytes: six corners of two floats make 48. The pointer from Lock is written
    // before Unlock hands the data over.
    memcpy(m_vbo->Lock(), m_quad.Data(), (size_t)size);
    m_vbo->Unlock();

    // Starts true and is cleared for good by the first mesh that is not opaque. The conversion is
    // a statement of its own, so the meshes after that one are still converted although the && no
    // longer asks them.
    m_meshes_opaque = true;
    for (EasyMesh &mesh : m_meshes)
    {
        mesh.ConvertForGpu();
        m_meshes_opaque = m_meshes_opaque && mesh.GpuData()->IsOpaque();
    }

    m_gpu_ready = true;
}

// Expects the caller to have bound its shader and set the uniforms; position must belong to that
// same shader. No program is bound afterwards, so the next pass has to bind its own before setting
// uniforms.
void Orvanis::DrawQuad(ShaderAttrib position)
{
    m_vdecl->SetStream(m_vbo, position);
    {
        DriverTime::Scope timed;
        glDrawArrays(GL_TRIANGLES, 0, m_quad.Count());
    }
    m_vdecl->Unbind();
    Video::SetProgram(0);
}

void Orvanis::DrawTick(float seconds)
{
    WorldEntity::DrawTick(seconds);

    if (!m_gpu_ready)
        SetUpGpu();

    // The glyph pass's noise, taken in every frame, rendered or not.
    float r1 = (float)ruk::rand();
    // Three separate statements fix the order of the calls, which C++ leaves open for the
    // arguments of one constructor call. The first number ends up in z and the last in x.
    float r2 = (float)ruk::rand();
    float r3 = (float)ruk::rand();
    // The factor is 1 / 32767, so a random value of 32767 becomes 1 and 16384 becomes about 0.5.
    m_frame_noise = vec3(r3, r2, r1) * 0.00003051851f;

    // The counter is raised before the test, so the first draw tick is frame 1, and frames that
    // are not rendered still count.
    if (RendersFrame(++m_frame))
        DrawFrame();
}

// Takes no random numbers and does not count a frame, so calling it leaves the run that follows
// unchanged. It relies on m_frame_noise and the timeline still being as the last draw tick used
// them.
void Orvanis::RedrawFrame()
{
    if (m_gpu_ready)
        DrawFrame();
}

// The order builds the picture from back to front: water over the whole image, meshes on it, text
// on top. The image must be complete and unbound before DrawGlyphs, which samples it as a texture.
void Orvanis::DrawFrame()
{
    m_framebuffer->Bind();
    {
        RenderContext rc;
        rc.SetClearColor(vec4(0.0f, 0.0f, 0.0f, 1.0f));
        // 1 is the farthest depth, so the first mesh fragment at a pixel is not rejected by what
        // an earlier frame left there.
        rc.SetClearDepth(1.0f);
        DriverTime::Scope timed;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawWater();
    // Mesa's llvmpipe shades on its own threads what was flushed, while the
    // meshes' vertices are worked out on this one.
    if (s_early_flush && m_show_meshes && m_timeline.DrawList().Count() > 0)
        glFlush();
    if (m_show_meshes)
        DrawMeshes();
    if (m_show_scroll)
        DrawScroll();
    m_framebuffer->Unbind();

    DrawGlyphs();
}

// An empty list selects every frame. Otherwise the list is searched from the start, so it needs no
// order and duplicates do no harm.
bool Orvanis::RendersFrame(int frame) const
{
    if (m_render_only.Count() == 0)
        return true;
    for (int f : m_render_only)
        if (f == frame)
            return true;
    return false;
}

void Orvanis::DrawWater()
{
    RenderContext rc;
    // Without the depth test the quad writes no depth either. At clip z 0 it would store 0.5, and
    // with the near plane at 0.1 everything more than about 0.2 units from the camera would then
    // be hidden behind the water.
    rc.SetDepthFunc(DepthFunc::Disabled);
    m_water_shader->Bind();
    m_water_shader->SetUniform(m_water_time, m_timeline.Time());
    m_water_shader->SetUniform(m_water_color1, m_timeline.Color1());
    m_water_shader->SetUniform(m_water_color2, m_timeline.Color2());
    DrawQuad(m_water_position);
}

void Orvanis::DrawMeshes()
{
    // Lit by the lights registered earlier in this frame (draw group 7).
    RenderContext rc;
    // The lit programs write the vertex alpha (with no damage); where it is
    // 1 everywhere, blending gives the source colour as it is.
    if (s_unblended_opaque && m_meshes_opaque && (RenderMode == 0 || RenderMode == 2))
        rc.SetBlendFunc(BlendFunc::Disabled, BlendFunc::Zero);
    // The scene camera applies to the Render calls between push and pop, so the pop must follow
    // the last draw and name the same camera.
    Scene::GetDefault()->PushCamera(m_camera);
    for (Draw const &draw : m_timeline.DrawList())
        m_meshes[draw.mesh].Render(draw.model);
    Scene::GetDefault()->PopCamera(m_camera);
}

void Orvanis::DrawScroll()
{
    RenderContext rc;
    // The text lies over the meshes whatever their depth. Blending is left as it is, since the
    // shader writes the atlas's own alpha, which need not be 1.
    rc.SetDepthFunc(DepthFunc::Disabled);
    m_scroll_shader->Bind();
    m_scroll_text_atlas->Bind();
    m_scroll_shader->SetUniform(m_scroll_text, 0);
    m_scroll_shader->SetUniform(m_scroll_time, m_timeline.ScrollTime());
    DrawQuad(m_scroll_position);
}

// Turns the off-screen image into text on the window in one of two ways. With the cell pass, the
// cell table is drawn first and the window's pixels are looked up in it; without it, one shader
// samples the scene directly. The table comes before any state is set here because drawing it
// changes the bound framebuffer, program and texture unit 0.
void Orvanis::DrawGlyphs()
{
    vec3 const random = m_frame_noise;
    if (s_glyph_cell_pass)
        DrawGlyphCells(random);

    RenderContext rc;
    rc.SetDepthFunc(DepthFunc::Disabled);
    // Every pixel is written with alpha 1, which blending would only copy.
    if (s_unblended_opaque)
        rc.SetBlendFunc(BlendFunc::Disabled, BlendFunc::Zero);
    Shader *shader = s_glyph_cell_pass ? m_pixels_shader : m_glyph_shader;
    shader->Bind();
    if (s_glyph_cell_pass)
    {
        Video::SetTexture(0, m_glyph_cells->GetTexture());
        shader->SetUniform(m_pixels_cells, 0);
    }
    else
    {
        Video::SetTexture(0, m_framebuffer->GetTexture());
        shader->SetUniform(m_glyph_texture, 0);
    }
    // Unit 0 already holds the cell table or the scene image, so the glyph atlas goes to unit 1,
    // and the sampler uniform below gets that unit number.
    m_glyphs->Bind(1);
    shader->SetUniform(s_glyph_cell_pass ? m_pixels_atlas : m_glyph_atlas, 1);
    shader->SetUniform(s_glyph_cell_pass ? m_pixels_resolution : m_glyph_resolution,
                       m_timeline.Resolution());
    // With the cell pass the noise has already gone into the table, and the pixels shader has no
    // uniform for it.
    if (!s_glyph_cell_pass)
        shader->SetUniform(m_glyph_random, random);
    DrawQuad(s_glyph_cell_pass ? m_pixels_position : m_glyph_position);
}

// Fills the table for the current resolution and noise, so it has to run again in each frame that
// uses it. It reads m_framebuffer and writes m_glyph_cells; these must be different images, as
// OpenGL leaves sampling the image being drawn to undefined.
void Orvanis::DrawGlyphCells(vec3 random)
{
    m_glyph_cells->Bind();
    {
        // The entries are colours and numbers, not colours to blend.
        RenderContext rc;
        rc.SetDepthFunc(DepthFunc::Disabled);
        rc.SetBlendFunc(BlendFunc::Disabled, BlendFunc::Zero);
        m_cells_shader->Bind();
        Video::SetTexture(0, m_framebuffer->GetTexture());
        m_cells_shader->SetUniform(m_cells_texture, 0);
        m_cells_shader->SetUniform(m_cells_resolution, m_timeline.Resolution());
        m_cells_shader->SetUniform(m_cells_random, random);
        DrawQuad(m_cells_position);
    }
    // DrawGlyphs draws to the window next, so the table must not stay the render target.
    m_glyph_cells->Unbind();
}

} // namespace orvanis
