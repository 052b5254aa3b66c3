#pragma once

// An off-screen render target: one colour texture plus a depth buffer.
// Drawing between Bind and Unbind lands in the texture; Bind switches the
// viewport to the target's size and Unbind gives the previous one back.
// Targets live until the process ends.
//
// Threads: the main thread only (OpenGL).
//
//   Framebuffer *fb = new Framebuffer(ivec2(320, 180), FramebufferFormat(FramebufferFormat::RGBA));
//   fb->Bind();
//   ...draw...
//   fb->Unbind();
//   Video::SetTexture(0, fb->GetTexture());   // then draw with it

#include <cstdint>

#include "ruk/base/vector.h"

namespace ruk
{

struct FramebufferFormat
{
    // code = 12 * channels (R 0, RG 1, RGB 2, RGBA 3) + variant.
    enum Variant
    {
        Unorm8 = 0,
        Int8 = 1,
        Uint8 = 2,
        Unorm16 = 4,
        Int16 = 5,
        Uint16 = 6,
        Float16 = 7,
        Int32 = 9,
        Uint32 = 10,
        Float32 = 11,
    };
    enum Channels
    {
        R = 0,
        RG = 12,
        RGB = 24,
        RGBA = 36,
    };

    constexpr FramebufferFormat(int code, bool reverse = false) : m_code(code), m_reverse(reverse)
    {
    }

    // The OpenGL internal format and pixel-transfer order; both assert on
    // an unsupported code.
    uint32_t GetInternalFormat() const;
    uint32_t GetTransferOrder() const;

    int m_code;
    // Asks for BGR / BGRA channel order in pixel transfers.
    bool m_reverse;
};

class Framebuffer
{
public:
    // Asserts on an unsupported format or an incomplete target. Leaves
    // framebuffer 0 bound.
    Framebuffer(ivec2 size, FramebufferFormat format);

    Framebuffer(Framebuffer const &) = delete;
    Framebuffer &operator=(Framebuffer const &) = delete;

    // Bind twice, or Unbind while unbound, is an assertion.
    void Bind();
    void Unbind();

    uint32_t GetTexture() const;
    ivec2 GetSize() const;

private:
    struct Data;
    Data *m_data;
};

} // namespace ruk
