/*
 * Builds what the show needs without a graphics context, steers it once a game tick and gives it
 * all back at the end. The constructor fills the screen quad, cameras, lights, atlases, sample,
 * meshes and cell order. GameTick then advances the timeline and copies its view and light colour
 * into the camera and light that the draw tick uses.
 */
#include "orvanis.h"

#include <cmath>

#include "camera.h"
#include "light.h"
#include "sample.h"
#include "ticker.h"
#include "tileset.h"

namespace orvanis
{

using namespace ruk;

namespace
{

// Drawing picks a mesh by its MeshId, so the order here must stay sphere, torus, cog.
char const *const mesh_scripts[] = {
    "sc#c7f [asph5 4]",
    "sc#fc7 [ato20 2 5]",
    "sc#7ac scb#7ac [acg 12 10 5 5 20 20 5 5 0.1 0 s .4 .2 .4]",
};

} // namespace

Orvanis::Orvanis()
{
    // Two triangles covering clip space.
    for (vec2 corner :
         { vec2(1, 1), vec2(-1, -1), vec2(1, -1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1) })
        m_quad.Push(corner);

    m_flat_camera = new Camera();
    m_flat_camera->SetView(mat4(1.0f));
    m_flat_camera->SetProjection(mat4::ortho(0.0f, 640.0f, 0.0f, 640.0f, -100.0f, 100.0f));
    Ticker::Ref(m_flat_camera);

    // Vertical field of view 30 degrees, aspect 16:9.
    m_camera = new Camera();
    float const near = 0.1f, far = 1000.0f;
    // Half the 30 degree angle gives 0.1 * tan(15) = 0.0268 for the half height, and 0.0268 *
    // 1.778 = 0.0476 for the half width.
    float const half_height = near * std::tan(radians(15.0f));
    float const half_width = half_height * 1024.0f / 576.0f;
    m_camera->SetProjection(
        mat4::frustum(-half_width, half_width, -half_height, half_height, near, far));
    m_camera->SetView(mat4::lookat(vec3(-15.0f, 10.0f, 0.0f), vec3(0.0f), vec3(0.0f, 1.0f, 0.0f)));
    Ticker::Ref(m_camera);

    m_soft_light = new Light();
    m_soft_light->m_point = false;
    m_soft_light->m_position = vec3(0.2f, 0.2f, 0.0f);
    m_soft_light->m_color = vec4(0.5f, 0.5f, 0.5f, 1.0f);
    Ticker::Ref(m_soft_light);

    m_warm_light = new Light();
    m_warm_light->m_point = true;
    m_warm_light->m_position = vec3(-15.0f, 15.0f, 15.0f);
    m_warm_light->m_color = vec4(0.4f, 0.3f, 0.2f, 1.0f);
    Ticker::Ref(m_warm_light);

    m_scroll_text_atlas = RegisterTileSet("data/scrolltext.png");
    m_scroll_text_atlas->AddTile(ibox2(0, 0, 512, 512));
    m_glyphs = RegisterTileSet("data/glyphs.png");
    m_glyphs->AddTile(ibox2(0, 0, 256, 512));

    // Registered now, played by the timeline when the music is due.
    m_music = RegisterSample("data/quenfra-melis.ogg");

    for (int i = 0; i < 3; ++i)
        m_meshes[i].Compile(mesh_scripts[i]);

    m_cells = ShuffledCells();
}

Orvanis::~Orvanis()
{
    DeregisterTileSet(m_glyphs);
    DeregisterTileSet(m_scroll_text_atlas);
    DeregisterSample(m_music);

    Ticker::Unref(m_flat_camera);
    Ticker::Unref(m_camera);
    Ticker::Unref(m_soft_light);
    Ticker::Unref(m_warm_light);
}

void Orvanis::GameTick(float seconds)
{
    // Advance has to run first: the view, the light colour and the music flag below are its
    // results. The flag holds for a single tick, so it must be checked in every one or the music
    // never starts.
    m_timeline.Advance(seconds, m_cells);
    m_camera->SetView(m_timeline.View());
    m_warm_light->m_color = m_timeline.WarmLightColor();
    if (m_timeline.MusicStarts())
        PlaySample(m_music);

    WorldEntity::GameTick(seconds);
}

} // namespace orvanis
