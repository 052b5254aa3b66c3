#pragma once

// What the platform's OpenGL offers where desktop OpenGL and WebGL 2
// differ: the fixed-function alpha test and polygon modes (WebGL has
// neither; the tile program does its alpha test itself there), texture
// upload formats (WebGL uploads no BGRA and no packed 8_8_8_8 types), the
// depth renderbuffer format, and the GLSL dialect of shader texts.
// Natively (platform/linux) every call is the plain OpenGL one.
//
// Main thread (the OpenGL context's), for the calls that reach OpenGL:
//     FixedAlphaFunc(GL_GEQUAL, 0.01f);
//     FixedAlphaTest(true);
//     PixelUpload u = PixelUploadOf(2);
//     glTexImage2D(GL_TEXTURE_2D, 0, u.internal_format, w, h, 0,
//                  u.transfer_format, u.type, pixels);

#include <cstdint>

namespace ruk
{

// The alpha test's comparison and reference, and switching it on or off.
void FixedAlphaFunc(uint32_t func, float ref);
void FixedAlphaTest(bool on);
// GL_FILL, GL_LINE or GL_POINT for both faces.
void FixedPolygonMode(uint32_t mode);
// The best perspective correction.
void FixedNicestPerspective();
// Fixed-function texturing on or off (for drivers that still look at it).
void FixedTexture2D(bool on);

// How pixels of a PixelFormat code (image/image.h: 1 R, G, B bytes; 2 and
// 3 R, G, B, A bytes; 4 B, G, R, A; 5 one byte) reach a texture.
struct PixelUpload
{
    uint32_t internal_format, transfer_format, type;
    int bytes;
};
// Codes outside 0..5 are clamped; code 0 gives all zeros.
PixelUpload PixelUploadOf(int code);

// Turns on what the context must be asked for (WebGL: rendering into
// float textures). Once, right after the context exists.
void EnableProfileFeatures();

// The transfer order and type to give glTexImage2D for a texture that is
// allocated without pixels (a render target), for the order its format
// names and its internal format.
uint32_t EmptyTextureOrder(uint32_t order);
uint32_t EmptyTextureType(uint32_t internal_format);

// Whether integer vertex attributes (glVertexAttribIPointer) are there.
bool HasIntegerAttributes();

// The internal format of depth renderbuffers.
uint32_t DepthRenderbufferFormat();

// The newest GLSL the shader texts are rewritten for, or 0 when the driver
// is asked (Shader::GetVersion); and the version line every text then
// starts with, or null to keep the text's own.
int GlslDialect();
char const *GlslVersionLine();

} // namespace ruk
