/*
 * Passes the profile calls straight to desktop OpenGL and answers most format questions with
 * constants; only the integer attribute query depends on the driver.
 */
#include "platform/gl_profile.h"

#include <GL/glew.h>

namespace ruk
{

void FixedAlphaFunc(uint32_t func, float ref)
{
    glAlphaFunc(func, ref);
}

void FixedAlphaTest(bool on)
{
    if (on)
        glEnable(GL_ALPHA_TEST);
    else
        glDisable(GL_ALPHA_TEST);
}

void FixedPolygonMode(uint32_t mode)
{
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void FixedNicestPerspective()
{
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void FixedTexture2D(bool on)
{
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

PixelUpload PixelUploadOf(int code)
{
    // The code is the row index, so the row order matters. The REV type puts the first component
    // in the lowest byte, which is R, G, B, A in memory on a little-endian machine.
    static PixelUpload const uploads[] = {
        { 0, 0, 0, 0 },
        { GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 3 },
        { GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, 4 },
        { GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, 4 },
        { GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4 },
        { GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1 },
    };
    // Code -3 reads the zero row 0 and code 9 reads row 5.
    return uploads[code < 0 ? 0 : code > 5 ? 5 : code];
}

void EnableProfileFeatures()
{
}

uint32_t EmptyTextureOrder(uint32_t order)
{
    return order;
}

uint32_t EmptyTextureType(uint32_t)
{
    return GL_UNSIGNED_BYTE;
}

// glewInit fills the pointer in, so before that call the answer is false.
bool HasIntegerAttributes()
{
    // A GLEW entry point: null where the driver lacks OpenGL 3.0.
    return glVertexAttribIPointer != nullptr;
}

uint32_t DepthRenderbufferFormat()
{
    // Unsized, so the driver chooses the depth bits.
    return GL_DEPTH_COMPONENT;
}

int GlslDialect()
{
    return 0;
}

char const *GlslVersionLine()
{
    return nullptr;
}

} // namespace ruk
