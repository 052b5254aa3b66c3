/*
 * Builds off-screen targets and switches drawing to and from them. A FramebufferFormat code is
 * first turned into an OpenGL internal format and transfer order, which the constructor uses to
 * allocate the colour texture beside a depth renderbuffer of the same size. Bind and Unbind then
 * work as a pair around the drawing, with the previous viewport kept in Data between them.
 */
#include "gpu/framebuffer.h"

#include <GL/glew.h>

#include "gpu/video.h"
#include "platform/gl_profile.h"
#include "ruk/base/assert.h"

namespace ruk
{

// saved_viewport holds a meaningful value only while bound is true.
struct Framebuffer::Data
{
    ibox2 saved_viewport;
    ivec2 size;
    bool bound = false;
    GLuint fbo = 0;
    GLuint texture = 0;
    GLuint depth = 0;
};

namespace
{

// By variant, then channel group (R, RG, RGB, RGBA); 0 where unsupported.
GLenum const internal_formats[12][4] = {
    { GL_R8, GL_RG8, GL_RGB8, GL_RGBA8 },
    { GL_R8I, GL_RG8I, GL_RGB8I, GL_RGBA8I },
    { GL_R8UI, GL_RG8UI, GL_RGB8UI, GL_RGBA8UI },
    { 0, 0, 0, 0 },
    { GL_R16, GL_RG16, GL_RGB16, GL_RGBA16 },
    { GL_R16I, GL_RG16I, GL_RGB16I, GL_RGBA16I },
    { GL_R16UI, GL_RG16UI, GL_RGB16UI, GL_RGBA16UI },
    { GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F },
    { 0, 0, 0, 0 },
    { GL_R32I, GL_RG32I, GL_RGB32I, GL_RGBA32I },
    { GL_R32UI, GL_RG32UI, GL_RGB32UI, GL_RGBA32UI },
    { GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F },
};

// Variants whose texels are read as raw integers; the normalized and float ones are not among
// them.
bool IsIntegerVariant(int variant)
{
    return variant == 1 || variant == 2 || variant == 5 || variant == 6 || variant == 9 ||
           variant == 10;
}

} // namespace

uint32_t FramebufferFormat::GetInternalFormat() const
{
    int code = m_code;
    // RGBA (36) plus Float16 (7) is 43: row 43 % 12 = 7, column 43 / 12 = 3, hence GL_RGBA16F. The
    // unused variants 3 and 8 yield 0, as do codes outside 0 to 47, and trip the assertion.
    GLenum ret = code >= 0 && code < 48 ? internal_formats[code % 12][code / 12] : 0;
    ASSERT(ret, "unknown framebuffer format %d", code);
    return ret;
}

// Integer textures only take the *_INTEGER transfer orders; any other order
// would leave them without storage and the target incomplete.
uint32_t FramebufferFormat::GetTransferOrder() const
{
    int code = m_code;
    bool integer = code >= 0 && IsIntegerVariant(code % 12);
    // A negative code maps to -1 explicitly, since -5 / 12 truncates to 0 in C++ and would pass
    // for the R group.
    switch (code >= 0 ? code / 12 : -1)
    {
    case 0:
        return integer ? GL_RED_INTEGER : GL_RED;
    case 1:
        return integer ? GL_RG_INTEGER : GL_RG;
    case 2:
        // m_reverse has an effect only with three or four channels; R and RG ignore it.
        if (m_reverse)
            return integer ? GL_BGR_INTEGER : GL_BGR;
        return integer ? GL_RGB_INTEGER : GL_RGB;
    case 3:
        if (m_reverse)
            return integer ? GL_BGRA_INTEGER : GL_BGRA;
        return integer ? GL_RGBA_INTEGER : GL_RGBA;
    }
    ASSERT(false, "unknown framebuffer format order %d", code);
    return 0;
}

Framebuffer::Framebuffer(ivec2 size, FramebufferFormat format) : m_data(new Data)
{
    m_data->saved_viewport = ibox2(0, 0, 0, 0);
    m_data->size = size;

    GLenum internal = format.GetInternalFormat();
    GLenum order = format.GetTransferOrder();

    glGenFramebuffers(1, &m_data->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_data->fbo);

    glGenTextures(1, &m_data->texture);
    // Bound through Video instead of glBindTexture, so that its record of bound textures stays in
    // step.
    Video::SetTexture(0, m_data->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only level 0 is allocated, and OpenGL's default minifying filter expects mipmaps, so without
    // this the texture would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The null pointer reserves storage without uploading, so the contents are undefined until
    // something is drawn or cleared. Order and type must still suit the internal format.
    glTexImage2D(GL_TEXTURE_2D, 0, (GLint)internal, size.x, size.y, 0, EmptyTextureOrder(order),
                 EmptyTextureType(internal), nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_data->texture, 0);

    glGenRenderbuffers(1, &m_data->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_data->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, DepthRenderbufferFormat(), size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_data->depth);

    Video::SetTexture(0, 0);

    // The check examines the currently bound framebuffer, so it has to come before framebuffer 0
    // is bound again.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    ASSERT(status == GL_FRAMEBUFFER_COMPLETE, "invalid framebuffer status 0x%x", status);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Framebuffer::Bind()
{
    ASSERT(!m_data->bound, "trying to bind an already bound framebuffer");
    glBindFramebuffer(GL_FRAMEBUFFER, m_data->fbo);
    // Must be read before SetViewport replaces it, or Unbind would restore the target's own size.
    m_data->saved_viewport = Video::GetViewport();
    Video::SetViewport(ibox2(ivec2(0, 0), m_data->size));
    m_data->bound = true;
}

void Framebuffer::Unbind()
{
    ASSERT(m_data->bound, "trying to unbind an unbound framebuffer");
    // Returns to framebuffer 0, not to whichever was bound before, so Bind and Unbind pairs of
    // different targets must not nest.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Video::SetViewport(m_data->saved_viewport);
    m_data->bound = false;
}

uint32_t Framebuffer::GetTexture() const
{
    return m_data->texture;
}

ivec2 Framebuffer::GetSize() const
{
    return m_data->size;
}

} // namespace ruk
