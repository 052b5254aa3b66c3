#pragma once

#include "cells.h"
#include "easymesh/easymesh.h"
#include "gpu/shader.h"
#include "ruk/base/array.h"
#include "ruk/base/math.h"
#include "timeline.h"
#include "worldentity.h"

namespace ruk
{
class Camera;
class Framebuffer;
class Light;
class TileSet;
class VertexBuffer;
class VertexDeclaration;
} // namespace ruk

namespace orvanis
{

// The whole show as one entity. The constructor builds everything that
// needs no OpenGL context (cameras, lights, atlases, music, meshes, the
// landing order of the sphere grid); the game tick runs the timeline; the
// draw tick creates the GPU objects on first use, renders the scene into a
// 512 x 256 off-screen image and redraws that as coloured text art.
class Orvanis : public ruk::WorldEntity
{
public:
    Orvanis();
    ~Orvanis() override;

    void GameTick(float seconds) override;
    void DrawTick(float seconds) override;

    Timeline const &GetTimeline() const { return m_timeline; }
    // Off: frames show everything but the meshes (for comparing captures).
    void ShowMeshes(bool show) { m_show_meshes = show; }
    // Off: frames show everything but the scroll text.
    void ShowScroll(bool show) { m_show_scroll = show; }
    // When not empty, only these frames (counted from 1) are rendered; the
    // others only take their random values, so the rendered ones look
    // exactly as in a full run (for offline captures).
    void RenderOnlyFrames(ruk::Array<int> const &frames) { m_render_only = frames; }
    ruk::Array<ruk::ivec2> const &Cells() const { return m_cells; }
    // The off-screen image the glyph pass reads; null before the first
    // draw tick.
    ruk::Framebuffer const *SceneImage() const { return m_framebuffer; }
    // On (the default): the glyph pass works out each cell once, then draws
    // the window's pixels from the cells; off: every pixel works out its
    // cell itself. The pictures are the same (for comparing captures).
    static void SetGlyphCellPass(bool on) { s_glyph_cell_pass = on; }
    // On (the default): what is drawn with alpha 1 (the glyph pass, the
    // meshes when every vertex is opaque) is drawn without blending, which
    // would give the same bytes at a cost; off: blending as the render
    // state has it (for comparing captures).
    static void SetUnblendedOpaque(bool on) { s_unblended_opaque = on; }
    // On (the default): the background is handed to the renderer as soon
    // as it is drawn, so that a renderer with threads of its own (Mesa's
    // llvmpipe) shades it while this thread prepares the meshes; off: the
    // whole off-screen image goes at once. The pictures are the same.
    static void SetEarlyFlush(bool on) { s_early_flush = on; }
    // Draws the frame of the last draw tick again, with the same noise (for
    // comparing the switches above on one frame); main thread, after that
    // draw tick and before the next game tick. Nothing before the first.
    void RedrawFrame();

private:
    void SetUpGpu();
    void DrawFrame();
    void DrawQuad(ruk::ShaderAttrib position);
    void DrawWater();
    void DrawMeshes();
    void DrawScroll();
    void DrawGlyphs();
    void DrawGlyphCells(ruk::vec3 random);
    bool RendersFrame(int frame) const;

    ruk::Framebuffer *m_framebuffer = nullptr;
    ruk::Array<ruk::vec2> m_quad;
    ruk::VertexDeclaration *m_vdecl = nullptr;
    ruk::VertexBuffer *m_vbo = nullptr;

    ruk::ShaderAttrib m_scroll_position, m_glyph_position, m_water_position;
    ruk::ShaderUniform m_scroll_time, m_scroll_text;
    ruk::ShaderUniform m_glyph_texture, m_glyph_resolution, m_glyph_random, m_glyph_atlas;
    ruk::ShaderUniform m_water_time, m_water_color1, m_water_color2;
    ruk::Shader *m_scroll_shader = nullptr;
    ruk::Shader *m_glyph_shader = nullptr;
    ruk::Shader *m_water_shader = nullptr;

    // The glyph pass's per-cell step and the pixels drawn from it.
    ruk::Framebuffer *m_glyph_cells = nullptr;
    ruk::Shader *m_cells_shader = nullptr;
    ruk::ShaderAttrib m_cells_position;
    ruk::ShaderUniform m_cells_texture, m_cells_resolution, m_cells_random;
    ruk::Shader *m_pixels_shader = nullptr;
    ruk::ShaderAttrib m_pixels_position;
    ruk::ShaderUniform m_pixels_cells, m_pixels_atlas, m_pixels_resolution;
    static bool s_glyph_cell_pass;
    static bool s_unblended_opaque;
    static bool s_early_flush;
    bool m_meshes_opaque = false; // every mesh vertex has alpha 1
    ruk::vec3 m_frame_noise;      // the glyph pass noise of the frame drawn last

    ruk::Camera *m_flat_camera;
    ruk::Camera *m_camera;
    ruk::TileSet *m_glyphs;
    ruk::TileSet *m_scroll_text_atlas;
    ruk::EasyMesh m_meshes[3]; // indexed by MeshId: sphere, torus, cog
    ruk::Array<ruk::ivec2> m_cells;
    ruk::Light *m_soft_light;
    ruk::Light *m_warm_light;
    int m_music;

    Timeline m_timeline;
    bool m_gpu_ready = false;
    bool m_show_meshes = true;
    bool m_show_scroll = true;
    ruk::Array<int> m_render_only;
    int m_frame = 0;
};

} // namespace orvanis
