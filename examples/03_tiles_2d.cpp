// Lesson 3: tiles and lines from a tile set, in 2D.
//
// A TileSet is one picture cut into rectangles (tiles). Its constructor
// decodes the file, its first draw tick (group 5, on the main thread)
// uploads it as a texture; until then it draws nothing. Tile sets are
// shared by file name through a dictionary: RegisterTileSet returns the one
// TileSet of that file, and DeregisterTileSet gives the reference back.
//
// Scene::AddTile and Scene::AddLine queue quads and lines that the scene
// draws, batched, after the draw group that queued them.
#include <cmath>

#include "application.h"
#include "camera.h"
#include "datadir.h"
#include "entity.h"
#include "gpu/video.h"
#include "scene.h"
#include "snapshot.h"
#include "tileset.h"

#ifndef RUK_EXAMPLES_DIR
#define RUK_EXAMPLES_DIR "./"
#endif

using namespace ruk;

constexpr int Width = 640, Height = 360;
constexpr int TileSide = 32; // data/tiles.png is four 32 x 32 tiles in a row

class TileMap : public Entity
{
public:
    TileMap() : m_tiles(RegisterTileSet("data/tiles.png"))
    {
        for (int i = 0; i < 4; ++i)
            m_ids[i] = m_tiles->AddTile(ibox2(i * TileSide, 0, (i + 1) * TileSide, TileSide));
    }

    ~TileMap() override { DeregisterTileSet(m_tiles); }

    char const *Name() override { return "<tile map>"; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        m_time += seconds;
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        Scene &scene = *Scene::GetDefault();
        // A 12 x 6 map of tiles; which tile goes where is a pattern of
        // rings. Before the upload these come out invisible.
        vec2 const origin(128, 84);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
            {
                int ring = (int)std::sqrt((float)((x - 6) * (x - 6) + (y - 3) * (y - 3) * 4));
                vec3 pos(origin.x + x * TileSide, origin.y + y * TileSide, 0);
                scene.AddTile(m_tiles, m_ids[ring % 4], pos, 0, vec2(1, 1));
            }
        // A frame around the map, and a sweeping line across it.
        vec4 const white(1, 1, 1, 1), cyan(0.3f, 0.9f, 1.0f, 1.0f);
        float x0 = origin.x - 4, y0 = origin.y - 4;
        float x1 = origin.x + 12 * TileSide + 4, y1 = origin.y + 6 * TileSide + 4;
        scene.AddLine(vec3(x0, y0, 1), vec3(x1, y0, 1), white);
        scene.AddLine(vec3(x1, y0, 1), vec3(x1, y1, 1), white);
        scene.AddLine(vec3(x1, y1, 1), vec3(x0, y1, 1), white);
        scene.AddLine(vec3(x0, y1, 1), vec3(x0, y0, 1), white);
        float sweep = x0 + (x1 - x0) * (0.5f + 0.5f * std::sin(m_time * 2.0f));
        scene.AddLine(vec3(sweep, y0 - 20, 1), vec3(sweep, y1 + 20, 1), cyan);
    }

private:
    TileSet *m_tiles;
    int m_ids[4];
    float m_time = 0.0f;
};

int main(int argc, char **argv)
{
    if (!SetupSnapshot(argc, argv))
        return 2;
    // Relative names such as "data/tiles.png" are looked up in the data
    // directories; here, beside this file.
    SetupDataDirs(argc, argv, RUK_EXAMPLES_DIR, RUK_EXAMPLES_DIR, "");
    Application app(Width, Height);
    Video::SetClearColor(vec4(0.1f, 0.1f, 0.12f, 1.0f));
    // Flat 2D: the default camera straight on (see lesson 1).
    Scene::GetDefault()->GetCamera()->SetView(mat4(1.0f));
    new TileMap;
    app.Run();
    return SnapshotFailed() ? 1 : 0;
}
