#pragma once

// Tile sets: a picture file as one OpenGL texture cut into tiles, drawn by
// the Scene, and shared by file name among their owners.
//
// Threads: construct, register and add tiles on any one thread at a time
// (the dictionary has no lock; ticks of both threads never overlap). The
// texture is made in the first draw tick and bound and drawn on the main
// thread; its deletion waits for the main thread when the tile set goes
// on the game thread.
//
//   TileSet *font = RegisterTileSet("data/glyphs.png");
//   int a = font->AddTile(ibox2(0, 0, 8, 8));
//   Scene::GetDefault()->AddTile(font, a, vec3(0.0f), 0, vec2(1.0f));  // draw tick
//   ...
//   DeregisterTileSet(font);

#include <cstdint>

#include "entity.h"
#include "ruk/base/vector.h"

namespace ruk
{

struct TileSetData;

// A texture atlas: one picture file as one OpenGL texture, cut into tiles.
// The constructor only decodes the file; the first draw tick, on the thread
// that owns the OpenGL context, uploads it as a power-of-two texture.
class TileSet : public Entity
{
public:
    explicit TileSet(char const *path);
    ~TileSet() override;

    char const *Name() override;

    // Adds the pixel rectangle rect as a tile; returns its id.
    int AddTile(ibox2 rect);
    int TileCount() const;
    ibox2 GetTilePixels(int id) const;
    box2 GetTileTexCoords(int id) const;

    ivec2 GetImageSize() const;
    ivec2 GetTextureSize() const;
    // The texture's GL name, 0 until the tile set is ready.
    uint32_t GetTexture() const;
    // Ready: uploaded, and the decoded picture given back.
    bool IsReady() const;

    // Enables texturing and binds the texture to a texture unit (0 or 1,
    // Video::SetTexture) once ready; else nothing.
    void Bind(int unit = 0);

    // Writes the two triangles (six positions, six texture coordinates)
    // that draw tile id at pos with the given scale. o = 0 stands the tile
    // in the xy plane, any other value lays it in the xz plane. A negative
    // scale product mirrors the tile. Before the upload the twelve values
    // are all zero, an invisible tile.
    void BlitTile(int id, vec3 pos, int o, vec2 scale, vec3 *positions, vec2 *texcoords);

protected:
    void DrawTick(float seconds) override;

private:
    TileSetData *m_data;
};

// The tile-set dictionary: every owner of the same file (in any letter
// case) shares one TileSet. Each registration holds one reference, which
// DeregisterTileSet gives back.
TileSet *RegisterTileSet(char const *path);
void DeregisterTileSet(TileSet *tileset);

} // namespace ruk
