/*
 * Checks the colour-format mapping and the render target built on it, reading results back from
 * OpenGL instead of relying on the class's own getters alone. Format codes are first compared with
 * the GL enums they should yield, without the GL fixture. The remaining tests build real targets,
 * then query the texture, attachments, viewport and pixels. Binding and viewport are state shared
 * by the whole context, so the tests check that construction leaves them alone and that Bind and
 * Unbind change and restore them in pairs.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <vector>

#include "gpu/framebuffer.h"
#include "gpu/video.h"
#include "support/death.h"
#include "support/gl_context.h"

using namespace ruk;

namespace
{

class FramebufferTest : public ruk_test::GLTest
{
protected:
    // The tests below expect this size as the viewport whenever no target is bound.
    FramebufferTest() : GLTest(1280, 720) {}
};

// Set level for properties of the image itself (width, height, internal format), read from mipmap
// level 0; leave it false for filters and wrap modes. GL rejects a name passed to the wrong query
// and v stays 0.
GLint TexParameter(GLuint texture, GLenum what, bool level = false)
{
    GLint v = 0;
    Video::SetTexture(0, texture);
    if (level)
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &v);
    else
        glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
    // Leaves unit 0 empty; a texture bound there earlier is not put back.
    Video::SetTexture(0, 0);
    return v;
}

GLint Binding()
{
    // A failed query leaves -1, which cannot be mistaken for the default framebuffer, 0.
    GLint name = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return name;
}

} // namespace

TEST(FramebufferFormat, InternalFormatsAndTransferOrders)
{
    struct Case
    {
        int code;
        bool reverse;
        GLenum internal, order;
    };
    // Codes run in groups of twelve per channel count, starting at 0, 12, 24 and 36: 29 is 24 + 5,
    // the three-channel 16I format. Reversing affects three and four channels only, so code 12
    // keeps GL_RG even with reverse set.
    Case const cases[] = {
        { 36, true, GL_RGBA8, GL_BGRA },
        { 36, false, GL_RGBA8, GL_RGBA },
        { 24, true, GL_RGB8, GL_BGR },
        { 24, false, GL_RGB8, GL_RGB },
        { 12, true, GL_RG8, GL_RG },
        { 0, true, GL_R8, GL_RED },
        { 4, false, GL_R16, GL_RED },
        { 19, false, GL_RG16F, GL_RG },
        { 47, true, GL_RGBA32F, GL_BGRA },
        { 35, false, GL_RGB32F, GL_RGB },
        // Integer textures take the integer transfer orders.
        { 1, false, GL_R8I, GL_RED_INTEGER },
        { 14, false, GL_RG8UI, GL_RG_INTEGER },
        { 29, true, GL_RGB16I, GL_BGR_INTEGER },
        { 45, false, GL_RGBA32I, GL_RGBA_INTEGER },
        { 46, true, GL_RGBA32UI, GL_BGRA_INTEGER },
    };
    for (Case const &c : cases)
    {
        FramebufferFormat f(c.code, c.reverse);
        EXPECT_EQ(f.GetInternalFormat(), c.internal) << c.code;
        EXPECT_EQ(f.GetTransferOrder(), c.order) << c.code;
    }
}

TEST(FramebufferFormatDeathTest, UnsupportedCodesAssert)
{
    // Offsets 3 and 8 have no format in any group (27 is 24 + 3, 44 is 36 + 8); 48 and -1 lie just
    // outside the range.
    for (int code : { 3, 8, 15, 20, 27, 32, 39, 44, 48, -1 })
        EXPECT_DEATH(FramebufferFormat(code).GetInternalFormat(),
                     ruk_test::AssertMessage("gpu/framebuffer.cpp", "unknown framebuffer format %d",
                                             "unknown framebuffer format " + std::to_string(code)))
            << code;
}

TEST_F(FramebufferTest, TheDemoTarget)
{
    Framebuffer fb(ivec2(512, 256), FramebufferFormat(36, true));
    EXPECT_EQ(Binding(), 0);
    EXPECT_EQ(fb.GetSize(), ivec2(512, 256));
    GLuint tex = fb.GetTexture();
    ASSERT_TRUE(glIsTexture(tex));
    EXPECT_EQ(TexParameter(tex, GL_TEXTURE_INTERNAL_FORMAT, true), GL_RGBA8);
    EXPECT_EQ(TexParameter(tex, GL_TEXTURE_WIDTH, true), 512);
    EXPECT_EQ(TexParameter(tex, GL_TEXTURE_HEIGHT, true), 256);
    // GL's default minifying filter needs mipmaps, and its default wrap mode repeats, so these
    // values must have been set explicitly.
    EXPECT_EQ(TexParameter(tex, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParameter(tex, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TexParameter(tex, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TexParameter(tex, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    EXPECT_EQ(Video::GetViewport(), ibox2(0, 0, 1280, 720));
    fb.Bind();
    EXPECT_NE(Binding(), 0);
    EXPECT_EQ(Video::GetViewport(), ibox2(0, 0, 512, 256));
    // Asks GL too, since Video's answer alone would not prove that the real viewport changed.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 512);
    EXPECT_EQ(viewport[3], 256);

    GLint type = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    EXPECT_EQ(type, GL_RENDERBUFFER);
    GLint color = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &color);
    EXPECT_EQ((GLuint)color, tex);

    // Drawing lands in the texture, not in the window.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    fb.Unbind();
    EXPECT_EQ(Binding(), 0);
    EXPECT_EQ(Video::GetViewport(), ibox2(0, 0, 1280, 720));
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1280);

    // This blue clear must reach the window only; if the target were still bound, the red texels
    // checked below would be lost.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The direct glClearColor calls went around Video, so GL gets back the colour Video reports.
    vec4 c = Video::GetClearColor();
    glClearColor(c.x, c.y, c.z, c.w);

    std::vector<uint8_t> pixels(512 * 256 * 4);
    Video::SetTexture(0, tex);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Video::SetTexture(0, 0);
    // Four bytes per texel: index 0 is the first texel's red, 2 its blue, and size - 4 the last
    // texel's red, so the clear covered both ends of the image.
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[pixels.size() - 4], 255);
    EXPECT_EQ(ruk_test::ReadPixel(100, 100)[2], 255);

    // Bind and Unbind again, from another viewport.
    Video::SetViewport(ibox2(10, 20, 300, 200));
    // With a viewport that differs from the window size, this passes only if Unbind restores what
    // was set before Bind.
    fb.Bind();
    fb.Unbind();
    EXPECT_EQ(Video::GetViewport(), ibox2(10, 20, 300, 200));
    Video::SetViewport(ibox2(0, 0, 1280, 720));
}

TEST_F(FramebufferTest, EveryColourRenderableFormatBuilds)
{
    // The formats OpenGL requires to be colour-renderable: all R, RG and
    // RGBA variants (RGB ones are optional, so drivers may refuse them).
    for (int group : { 0, 12, 36 })
        for (int variant : { 0, 1, 2, 4, 5, 6, 7, 9, 10, 11 })
        {
            FramebufferFormat format(group + variant, true);
            Framebuffer fb(ivec2(8, 4), format);
            EXPECT_EQ(TexParameter(fb.GetTexture(), GL_TEXTURE_INTERNAL_FORMAT, true),
                      (GLint)format.GetInternalFormat())
                << format.m_code;
        }
    // The loop skips group 24, so one three-channel target is built here.
    Framebuffer rgb(ivec2(8, 4), FramebufferFormat(24, true));
    EXPECT_EQ(TexParameter(rgb.GetTexture(), GL_TEXTURE_INTERNAL_FORMAT, true), GL_RGB8);
}

using FramebufferDeathTest = FramebufferTest;

// The alias keeps the GL fixture but ends the suite name in DeathTest, which GoogleTest runs ahead
// of other suites.
TEST_F(FramebufferDeathTest, BindMustAlternateWithUnbind)
{
    auto twice = []
    {
        Framebuffer fb(ivec2(16, 16), FramebufferFormat(36, true));
        fb.Bind();
        fb.Bind();
    };
    // The statement runs in a child process, so the target left bound there does not affect later
    // tests.
    EXPECT_DEATH(twice(), ruk_test::AssertMessage("gpu/framebuffer.cpp", "already bound",
                                                  "trying to bind an already bound framebuffer"));
    auto unbound = []
    {
        Framebuffer fb(ivec2(16, 16), FramebufferFormat(36, true));
        fb.Unbind();
    };
    EXPECT_DEATH(unbound(), ruk_test::AssertMessage("gpu/framebuffer.cpp", "unbind an unbound",
                                                    "trying to unbind an unbound framebuffer"));
}

TEST_F(FramebufferDeathTest, AnIncompleteTargetAsserts)
{
    // A zero-sized attachment is incomplete (GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT).
    auto zero = [] { Framebuffer fb(ivec2(0, 0), FramebufferFormat(36, true)); };
    // The lambda never calls Bind, so the completeness check must fire during construction; 0x8cd6
    // is the value of the enum named above.
    EXPECT_DEATH(zero(),
                 ruk_test::AssertMessage("gpu/framebuffer.cpp", "invalid framebuffer status",
                                         "invalid framebuffer status 0x8cd6"));
}
