#include "platform/gl_profile.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

namespace ruk
{

// WebGL has no alpha test: the programs that need one (the scene's tiles)
// test in their fragment shader under GL_ES.
void FixedAlphaFunc(uint32_t, float)
{
}

void FixedAlphaTest(bool)
{
}

// WebGL only fills; nothing in the show draws lines or points this way.
void FixedPolygonMode(uint32_t)
{
}

// Always perspective-correct; WebGL has no such hint.
void FixedNicestPerspective()
{
}

// Shaders texture; there is no fixed-function switch.
void FixedTexture2D(bool)
{
}

PixelUpload PixelUploadOf(int code)
{
    // R, G, B, A bytes are what GL_UNSIGNED_INT_8_8_8_8_REV reads on a
    // little-endian machine. WebGL has no BGRA upload; no loader makes
    // code 4, which would show red and blue swapped.
    static PixelUpload const uploads[] = {
        { 0, 0, 0, 0 },
        { GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 3 },
        { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4 },
        { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4 },
        { GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4 },
        { GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1 },
    };
    return uploads[code < 0 ? 0 : code > 5 ? 5 : code];
}

// WebGL takes no BGR orders, not even for a texture without pixels, where
// the order changes nothing.
uint32_t EmptyTextureOrder(uint32_t order)
{
    switch (order)
    {
    case 0x80E0: // GL_BGR
        return GL_RGB;
    case 0x80E1: // GL_BGRA
        return GL_RGBA;
    case 0x8D9A: // GL_BGR_INTEGER
        return GL_RGB_INTEGER;
    case 0x8D9B: // GL_BGRA_INTEGER
        return GL_RGBA_INTEGER;
    }
    return order;
}

bool HasIntegerAttributes()
{
    return true;
}

void EnableProfileFeatures()
{
    // Float render targets (the glyph pass's cells).
    emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                      "EXT_color_buffer_float");
}

// WebGL checks the type against the internal format even without pixels.
uint32_t EmptyTextureType(uint32_t internal_format)
{
    switch (internal_format)
    {
    case GL_R16F:
    case GL_RG16F:
    case GL_RGB16F:
    case GL_RGBA16F:
    case GL_R32F:
    case GL_RG32F:
    case GL_RGB32F:
    case GL_RGBA32F:
        return GL_FLOAT;
    }
    return GL_UNSIGNED_BYTE;
}

uint32_t DepthRenderbufferFormat()
{
    // The window's depth buffer is 16 bits too.
    return GL_DEPTH_COMPONENT16;
}

// The texts' 1.20 dialect (1.30 ones rewritten to it) is GLSL ES 1.00
// once the version line says so; their precision blocks stand under
// GL_ES already.
int GlslDialect()
{
    return 120;
}

char const *GlslVersionLine()
{
    return "#version 100";
}

} // namespace ruk
