#include "tileset.h"

#include <GL/glew.h>
#include <algorithm>
#include <cstdlib>

#include "dict.h"
#include "gpu/deferred_release.h"
#include "gpu/video.h"
#include "image/image.h"
#include "platform/gl_profile.h"
#include "ruk/base/array.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"
#include "ruk/base/string.h"
#include "ticker.h"

namespace ruk
{

namespace
{

struct Texture
{
    int width, height;
    int format;
    GLuint name;
    GLenum internal_format, transfer_format, type;
    int bytes;
};

Texture *CreateTexture(int width, int height, int format)
{
    PixelUpload const u = PixelUploadOf(format);
    Texture *t = new Texture{ width,  height, format, 0, u.internal_format, u.transfer_format,
                              u.type, u.bytes };
    glGenTextures(1, &t->name);
    // Bound by hand: a tile set may load where no Video::Setup ran (the
    // calls then reach no context), and the mirror only learns it changed.
    glBindTexture(GL_TEXTURE_2D, t->name);
    Video::Forget();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    return t;
}

// The smallest power of two not below n, for n >= 1; 0 for 0.
int NextPowerOfTwo(int n)
{
    int64_t v = (int64_t)n - 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return (int)(uint32_t)v + 1;
}

// Zeroes the texels of the bound texture t outside the picture's
// rectangle (0, 0)-(inside): beside the picture's rows, then the whole
// width below them, a band of rows at a time.
void ClearOutside(Texture const *t, ivec2 inside, int bytes_per_texel)
{
    int const band = 64;
    void *zeros = calloc((size_t)t->width * band, bytes_per_texel);
    if (!zeros)
    {
        // Nothing reads the padding; it just stays undefined.
        Log::Warn("no memory to clear the padding of a %d × %d texture\n", t->width, t->height);
        return;
    }
    auto clear = [&](int x, int y0, int y1)
    {
        for (int y = y0; x < t->width && y < y1; y += band)
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, t->width - x, std::min(band, y1 - y),
                            t->transfer_format, t->type, zeros);
    };
    clear(inside.x, 0, inside.y);
    clear(0, inside.y, t->height);
    free(zeros);
}

// The tile sets' only process-wide state: every registered tile set by
// path, one thread at a time (no lock). Made on first use and destroyed at
// exit, when it logs any tile set still registered.
Dict &TileSetDict()
{
    static Dict dict;
    return dict;
}

} // namespace

struct TileSetData
{
    struct Tile
    {
        ibox2 pixels;
        box2 texcoords;
    };

    // Also catches id 0 of a tile set without tiles, which the array's own
    // checks let through.
    Tile const &Get(int id) const
    {
        ASSERT(id >= 0 && id < tiles.Count(), "tile %d out of range in %s", id, name.C());
        return tiles[id];
    }

    String name;
    Array<Tile> tiles;
    ivec2 isize, tsize;
    Image *img = nullptr;
    Texture *texture = nullptr;
};

TileSet::TileSet(char const *path) : m_data(new TileSetData())
{
    m_data->name = String("<tileset> ") + String(path);
    m_data->img = Image::Create(path);
    m_data->isize = m_data->img->GetSize();
    m_data->tsize = ivec2(NextPowerOfTwo(m_data->isize.x), NextPowerOfTwo(m_data->isize.y));

    m_drawgroup = 5;
}

TileSet::~TileSet()
{
    // The Ticker never draws a tile set again once it is scheduled for
    // destruction, so whatever it still holds is given back here.
    if (m_data->img)
        Image::Destroy(m_data->img);
    if (m_data->texture)
    {
        // Destruction runs on the game thread: the texture name waits for
        // the main thread's next frame.
        ReleaseTexture(m_data->texture->name);
        delete m_data->texture;
    }
    delete m_data;
}

char const *TileSet::Name()
{
    return m_data->name.C();
}

void TileSet::DrawTick(float seconds)
{
    Entity::DrawTick(seconds);

    if (!m_data->img)
        return;

    PixelFormat format = m_data->img->GetFormat();
    int b = format == PixelFormat::RGB_8 ? 3 : (int)format == 5 ? 1 : 4;
    ivec2 isize = m_data->isize, tsize = m_data->tsize;

    Texture *t = CreateTexture(tsize.x, tsize.y, (int)format);
    m_data->texture = t;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (tsize == isize)
        glTexImage2D(GL_TEXTURE_2D, 0, t->internal_format, tsize.x, tsize.y, 0, t->transfer_format,
                     t->type, m_data->img->Lock());
    else
    {
        // The picture goes to the texture's top left corner straight from
        // its own rows, and the rest is cleared band by band, so the
        // padding takes no copy of the picture in memory.
        glTexImage2D(GL_TEXTURE_2D, 0, t->internal_format, tsize.x, tsize.y, 0, t->transfer_format,
                     t->type, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, isize.x, isize.y, t->transfer_format, t->type,
                        m_data->img->Lock());
        ClearOutside(t, isize, b);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    Image::Destroy(m_data->img);
    m_data->img = nullptr;
}

int TileSet::AddTile(ibox2 rect)
{
    float tw = (float)m_data->tsize.x, th = (float)m_data->tsize.y;
    box2 uv(rect.A.x / tw, rect.A.y / th, rect.B.x / tw, rect.B.y / th);
    m_data->tiles.Push(TileSetData::Tile{ rect, uv });
    return m_data->tiles.Count() - 1;
}

int TileSet::TileCount() const
{
    return m_data->tiles.Count();
}

ibox2 TileSet::GetTilePixels(int id) const
{
    return m_data->Get(id).pixels;
}

box2 TileSet::GetTileTexCoords(int id) const
{
    return m_data->Get(id).texcoords;
}

ivec2 TileSet::GetImageSize() const
{
    return m_data->isize;
}

ivec2 TileSet::GetTextureSize() const
{
    return m_data->tsize;
}

uint32_t TileSet::GetTexture() const
{
    return m_data->texture ? m_data->texture->name : 0;
}

bool TileSet::IsReady() const
{
    return m_data->texture && !m_data->img;
}

void TileSet::Bind(int unit)
{
    if (!IsReady())
        return;
    FixedTexture2D(true);
    Video::SetTexture(unit, m_data->texture->name);
}

void TileSet::BlitTile(int id, vec3 pos, int o, vec2 scale, vec3 *positions, vec2 *texcoords)
{
    TileSetData::Tile const &tile = m_data->Get(id);
    ibox2 const &r = tile.pixels;
    box2 const &uv = tile.texcoords;
    float du = uv.B.x - uv.A.x, dv = uv.B.y - uv.A.y;

    int dx = (int)((r.B.x - r.A.x) * scale.x);
    float h = (r.B.y - r.A.y) * scale.y;
    int dy = o ? 0 : (int)h;
    int dz = o ? (int)h : 0;

    float x = pos.x, u = uv.A.x;
    if (scale.x * scale.y < 0.0f)
    {
        x += dx;
        dx = -dx;
        u += du;
        du = -du;
    }

    // Stay 1/128 of the tile inside its rectangle, so nearest sampling at
    // the edges never picks up the neighbouring tile.
    float u1 = u + du * 0.0078125f, u2 = u1 + du * 0.984375f;
    float v1 = uv.A.y + dv * 0.0078125f, v2 = v1 + dv * 0.984375f;

    if (!IsReady())
    {
        for (int i = 0; i < 6; ++i)
        {
            positions[i] = vec3(0, 0, 0);
            texcoords[i] = vec2(0, 0);
        }
        return;
    }

    float x1 = x + dx, y1 = pos.y + dy, z1 = pos.z + dz;
    positions[0] = vec3(x1, y1, z1);
    positions[1] = vec3(x, y1, z1);
    positions[2] = vec3(x1, pos.y, pos.z);
    positions[3] = vec3(x1, pos.y, pos.z);
    positions[4] = vec3(x, y1, z1);
    positions[5] = vec3(x, pos.y, pos.z);
    texcoords[0] = vec2(u2, v1);
    texcoords[1] = vec2(u1, v1);
    texcoords[2] = vec2(u2, v2);
    texcoords[3] = vec2(u2, v2);
    texcoords[4] = vec2(u1, v1);
    texcoords[5] = vec2(u1, v2);
}

TileSet *RegisterTileSet(char const *path)
{
    Dict &dict = TileSetDict();
    int id = dict.MakeSlot(path);
    TileSet *tileset = static_cast<TileSet *>(dict.GetEntity(id));
    if (!tileset)
    {
        tileset = new TileSet(path);
        dict.SetEntity(id, tileset);
    }
    return tileset;
}

void DeregisterTileSet(TileSet *tileset)
{
    // An empty slot holds null too: never let null match one.
    ASSERT(tileset, "deregistering a null tile set");
    Dict &dict = TileSetDict();
    for (int id = 0; id < dict.Count(); ++id)
        if (dict.GetEntity(id) == tileset)
        {
            dict.RemoveSlot(id);
            return;
        }
    Log::Error("removing unregistered entity %p (%s)\n", (void *)tileset, tileset->Name());
}

} // namespace ruk
