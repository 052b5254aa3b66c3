#pragma once

// The renderer's per-frame meeting point: cameras, the frame's lights, and
// tiles and lines queued for drawing after the draw group that queued
// them.
//
// Threads: the main thread only (draw ticks and the Ticker's hooks).
//
//   Scene *scene = Scene::GetDefault();       // made by Video::Setup
//   scene->PushCamera(cam);
//   scene->AddLine(vec3(0.0f), vec3(1.0f, 0.0f, 0.0f), vec4(1.0f));  // in a draw tick

#include <cstdint>

#include "ruk/base/array.h"
#include "ruk/base/vector.h"

namespace ruk
{

class Camera;
class Light;
class TileSet;
struct SceneData;

// The per-frame meeting point of the renderer: the camera stack, the
// lights registered this frame, and queues of tiles and lines drawn after
// the draw group that queued them. Video::Setup creates the one Scene
// through the hook of render/scene_renderer.h; main thread only.
class Scene
{
public:
    Scene(int width, int height);
    ~Scene();

    // The Scene Video::Setup created; null before that.
    static Scene *GetDefault();

    // The Ticker's frame hooks, as render/scene_renderer.h installs them:
    // Reset before the first draw group of a frame, Render after each draw
    // group. Both do nothing until the Scene exists.
    static void Reset();
    static void Render();

    // The stack holds one reference to each entry. The default camera at
    // the bottom is never popped.
    void PushCamera(Camera *cam);
    void PopCamera(Camera *cam);
    Camera *GetCamera();
    int CameraCount() const;

    void AddLight(Light *light);
    Array<Light *> const &GetLights() const;

    // Changes whenever the camera stack or the light list changes (and at
    // every Reset), and is never the same for two scenes: what is derived
    // from the current camera and lights can be kept while it stays.
    uint64_t Generation() const { return m_generation; }

    // Queues one tile of a tile set (see TileSet::BlitTile for o and scale)
    // or one coloured line for the next Render.
    void AddTile(TileSet *tileset, int id, vec3 pos, int o, vec2 scale);
    void AddLine(vec3 a, vec3 b, vec4 color);
    int TileCount() const;
    int LineCount() const;
    // Tile batch buffers alive until the next Reset (one pair per batch).
    int BatchBufferCount() const;

private:
    void ResetFrame();
    void RenderFrame();
    void RenderTiles();
    void RenderLines();

    void Touch();

    SceneData *m_data;
    uint64_t m_generation = 0;
};

} // namespace ruk
