/*
 * Checks that render state set through Video reaches OpenGL and agrees with the mirror Video keeps
 * of it. A setter compares its argument with the mirror and issues no call when they match, which
 * the tests see through StateCallCount. RenderContext works on top of these setters: it remembers
 * the value it first replaced and puts it back when it is destroyed. Forget makes Video issue its
 * next calls regardless of the mirror, for use after direct OpenGL calls. The state and the
 * counter are shared by all tests in the process, so counts are compared with an earlier reading.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "gpu/deferred_release.h"
#include "gpu/rendercontext.h"
#include "gpu/video.h"
#include "support/death.h"
#include "support/gl_context.h"

using namespace ruk;

namespace
{

// Each test starts from, and leaves behind, the default state.
class VideoTest : public ruk_test::GLTest
{
protected:
    void TearDown() override
    {
        // Setup ends the process when there is no OpenGL context, so it must not run after a
        // skipped test.
        if (!IsSkipped())
            Video::Setup(m_width, m_height);
    }
};

// Some queries write several values, such as GL_POLYGON_MODE with two, and would overrun a single
// integer. The first one is returned.
GLint GetInt(GLenum what)
{
    GLint v[4] = {};
    glGetIntegerv(what, v);
    return v[0];
}

// Needed for fractions such as the alpha reference, which an integer query would not return as
// 0.5.
GLfloat GetFloat(GLenum what)
{
    GLfloat v[4] = {};
    glGetFloatv(what, v);
    return v[0];
}

} // namespace

// Sets nothing itself: the fixture has already brought the state about, and the test reads it
// first from OpenGL and then from the mirror.
TEST_F(VideoTest, SetupPutsOpenGLIntoTheDefaultState)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], m_width);
    EXPECT_EQ(viewport[3], m_height);

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.1f);
    EXPECT_FLOAT_EQ(clear[1], 0.2f);
    EXPECT_FLOAT_EQ(clear[2], 0.3f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_EQ(GetFloat(GL_DEPTH_CLEAR_VALUE), 1.0f);

    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(GetFloat(GL_ALPHA_TEST_REF), 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Front faces are culled and clockwise counts as front, so clockwise triangles vanish. This is
    // what CullMode::Clockwise means: it names the winding that is dropped.
    EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CW);
    // The mode is kept apart for front and back faces, hence two values.
    GLint polygon[2];
    glGetIntegerv(GL_POLYGON_MODE, polygon);
    EXPECT_EQ(polygon[0], GL_FILL);
    EXPECT_EQ(polygon[1], GL_FILL);
    EXPECT_EQ(GetInt(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);

    // The mirror agrees.
    EXPECT_EQ(Video::GetViewport(), ibox2(0, 0, m_width, m_height));
    EXPECT_EQ(Video::GetClearColor(), vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(Video::GetClearDepth(), 1.0f);
    EXPECT_EQ(Video::GetAlphaFunc(), AlphaFunc::Disabled);
    EXPECT_EQ(Video::GetAlphaValue(), 0.0f);
    EXPECT_EQ(Video::GetBlendSrc(), BlendFunc::SrcAlpha);
    EXPECT_EQ(Video::GetBlendDst(), BlendFunc::OneMinusSrcAlpha);
    EXPECT_EQ(Video::GetDepthFunc(), DepthFunc::LessOrEqual);
    EXPECT_EQ(Video::GetFaceCulling(), CullMode::Clockwise);
    EXPECT_EQ(Video::GetPolygonMode(), PolygonMode::Fill);
    EXPECT_EQ(RenderMode, 0);
}

// Feeds the getters' values back into the setters, which must cost nothing, then changes one
// component at a time to show that the comparison covers them all.
TEST_F(VideoTest, SettersIssueNoCallForTheCurrentValue)
{
    long before = Video::StateCallCount();
    Video::SetViewport(Video::GetViewport());
    Video::SetClearColor(Video::GetClearColor());
    Video::SetClearDepth(Video::GetClearDepth());
    Video::SetAlphaFunc(Video::GetAlphaFunc(), Video::GetAlphaValue());
    Video::SetBlendFunc(Video::GetBlendSrc(), Video::GetBlendDst());
    Video::SetDepthFunc(Video::GetDepthFunc());
    Video::SetFaceCulling(Video::GetFaceCulling());
    Video::SetPolygonMode(Video::GetPolygonMode());
    EXPECT_EQ(Video::StateCallCount(), before);

    // Changing any one component is a change.
    Video::SetViewport(ibox2(0, 0, m_width, m_height - 1));
    EXPECT_EQ(Video::StateCallCount(), before + 1);
    Video::SetClearColor(vec4(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(Video::StateCallCount(), before + 2);
    // The alpha value counts as a change even while the test is disabled, because function and
    // value are compared as a pair.
    Video::SetAlphaFunc(AlphaFunc::Disabled, 0.25f);
    EXPECT_EQ(Video::StateCallCount(), before + 3);
    Video::SetBlendFunc(BlendFunc::SrcAlpha, BlendFunc::One);
    // A blend change costs two calls, taking the total from 3 to 5, even though blending was
    // already on.
    EXPECT_EQ(Video::StateCallCount(), before + 5);
    EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE);
}

TEST_F(VideoTest, AlphaTest)
{
    Video::SetAlphaFunc(AlphaFunc::Greater, 0.5f);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_FLOAT_EQ(GetFloat(GL_ALPHA_TEST_REF), 0.5f);

    // Switching off keeps the comparison but stores both values.
    Video::SetAlphaFunc(AlphaFunc::Disabled, 0.5f);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_EQ(Video::GetAlphaFunc(), AlphaFunc::Disabled);
    EXPECT_EQ(Video::GetAlphaValue(), 0.5f);
    // Repeating the disabled pair is free, since both halves were stored although OpenGL never
    // received the value for use.
    long before = Video::StateCallCount();
    Video::SetAlphaFunc(AlphaFunc::Disabled, 0.5f);
    EXPECT_EQ(Video::StateCallCount(), before);
}

TEST_F(VideoTest, DepthFunctionsMapToOpenGL)
{
    struct Case
    {
        DepthFunc func;
        GLenum gl;
    };
    Case const cases[] = {
        { DepthFunc::Never, GL_NEVER },           { DepthFunc::Less, GL_LESS },
        { DepthFunc::Equal, GL_EQUAL },           { DepthFunc::LessOrEqual, GL_LEQUAL },
        { DepthFunc::Greater, GL_GREATER },       { DepthFunc::NotEqual, GL_NOTEQUAL },
        { DepthFunc::GreaterOrEqual, GL_GEQUAL }, { DepthFunc::Always, GL_ALWAYS },
    };
    for (Case const &c : cases)
    {
        Video::SetDepthFunc(c.func);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        // The number of the function is printed on failure, because the loop would not otherwise
        // tell which entry was wrong.
        EXPECT_EQ(GetInt(GL_DEPTH_FUNC), (GLint)c.gl) << (int)c.func;
    }
    // Always is the last entry of the table, so finding GL_ALWAYS afterwards shows that disabling
    // leaves the comparison untouched. Reordering the table would break this check.
    Video::SetDepthFunc(DepthFunc::Disabled);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_ALWAYS);
}

TEST_F(VideoTest, BlendFactors)
{
    // Disabled as the source switches blending off and still stores both.
    Video::SetBlendFunc(BlendFunc::Disabled, BlendFunc::One);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(Video::GetBlendSrc(), BlendFunc::Disabled);
    EXPECT_EQ(Video::GetBlendDst(), BlendFunc::One);

    // A real source factor after Disabled has to switch blending on again, not just set the
    // factors.
    Video::SetBlendFunc(BlendFunc::OneMinusConstantAlpha, BlendFunc::DstColor);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE_MINUS_CONSTANT_ALPHA);
    EXPECT_EQ(GetInt(GL_BLEND_DST), GL_DST_COLOR);

    // Unknown codes fall back to (One, Zero).
    Video::SetBlendFunc(BlendFunc(99), BlendFunc(-3));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ZERO);
    // The mirror keeps the code that was asked for, not the fallback sent to OpenGL, so the getter
    // returns 99 while the driver uses GL_ONE.
    EXPECT_EQ(Video::GetBlendSrc(), BlendFunc(99));
}

TEST_F(VideoTest, CullingAndPolygonModes)
{
    Video::SetFaceCulling(CullMode::CounterClockwise);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // The winding is chosen by changing which side counts as front; compare GL_CW for the default.
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CCW);
    Video::SetFaceCulling(CullMode::Disabled);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    Video::SetPolygonMode(PolygonMode::Line);
    EXPECT_EQ(GetInt(GL_POLYGON_MODE), GL_LINE);
    Video::SetPolygonMode(PolygonMode::Point);
    EXPECT_EQ(GetInt(GL_POLYGON_MODE), GL_POINT);

    // An unknown mode issues nothing but is remembered.
    long before = Video::StateCallCount();
    Video::SetFaceCulling(CullMode(5));
    Video::SetPolygonMode(PolygonMode(5));
    EXPECT_EQ(Video::StateCallCount(), before);
    EXPECT_EQ(Video::GetFaceCulling(), CullMode(5));
    EXPECT_EQ(Video::GetPolygonMode(), PolygonMode(5));
    // Culling was off and the mode was Point before the unknown values, and OpenGL must still be
    // in that state although the getters now say otherwise.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GetInt(GL_POLYGON_MODE), GL_POINT);
}

// Creating and destroying a context must issue nothing by itself, so code can declare one without
// knowing whether it will change any state.
TEST_F(VideoTest, UnusedRenderContextCostsNothing)
{
    long before = Video::StateCallCount();
    {
        RenderContext rc;
    }
    EXPECT_EQ(Video::StateCallCount(), before);
}

TEST_F(VideoTest, RenderContextRestoresWhatItFirstSaw)
{
    vec4 const original = Video::GetClearColor();
    {
        RenderContext rc;
        rc.SetClearColor(vec4(1, 0, 0, 1));
        // The second call must not overwrite the remembered value, or the destructor would restore
        // the red of the first call instead of the original.
        rc.SetClearColor(vec4(0, 1, 0, 1));
        EXPECT_EQ(Video::GetClearColor(), vec4(0, 1, 0, 1));
    }
    EXPECT_EQ(Video::GetClearColor(), original);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], original.x);
    EXPECT_FLOAT_EQ(clear[3], original.w);
}

// Contexts unwind from the inside out, and each restores what was in force when it first changed a
// value, not the defaults.
TEST_F(VideoTest, NestedRenderContexts)
{
    {
        RenderContext outer;
        outer.SetDepthFunc(DepthFunc::Always);
        outer.SetAlphaFunc(AlphaFunc::Greater, 0.1f);
        {
            RenderContext inner;
            inner.SetDepthFunc(DepthFunc::Disabled);
            // The outer context never touched blending or the viewport, so the inner one gives
            // back the defaults for these two, but the outer values for depth and alpha.
            inner.SetBlendFunc(BlendFunc::One, BlendFunc::One);
            inner.SetViewport(ibox2(0, 0, 16, 16));
            inner.SetAlphaFunc(AlphaFunc::Less, 0.9f);
            EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        }
        // The inner context gave back the outer one's values...
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_ALWAYS);
        EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
        EXPECT_FLOAT_EQ(GetFloat(GL_ALPHA_TEST_REF), 0.1f);
        EXPECT_EQ(Video::GetBlendSrc(), BlendFunc::SrcAlpha);
        EXPECT_EQ(Video::GetViewport(), ibox2(0, 0, m_width, m_height));

        // ...and restoring a value already in force issues nothing.
        long before = Video::StateCallCount();
        {
            RenderContext same;
            // Neither the setter nor the destructor finds a difference from the mirror, so both
            // stay silent.
            same.SetClearDepth(Video::GetClearDepth());
        }
        EXPECT_EQ(Video::StateCallCount(), before);
    }
    // The outer context is gone now, so depth is back to its default and alpha to the pair of
    // Disabled and 0.
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(Video::GetAlphaValue(), 0.0f);
    EXPECT_EQ(Video::GetAlphaFunc(), AlphaFunc::Disabled);
}

// The binding query answers for the active unit, so that unit is switched and then set back to 0,
// the unit Video leaves active. These direct calls don't show up in StateCallCount.
GLint TextureOnUnit(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint name = GetInt(GL_TEXTURE_BINDING_2D);
    glActiveTexture(GL_TEXTURE0);
    return name;
}

// Program and texture bindings are mirrored like the rest; what changed
// behind the mirror's back (a deleted texture, OpenGL calls of one's own)
// is made good with Forget.
TEST_F(VideoTest, BindingsAreMirroredAndForgetRenewsThem)
{
    GLuint t[2];
    glGenTextures(2, t);
    EXPECT_EQ(Video::GetProgram(), 0u);
    EXPECT_EQ(Video::GetTexture(0), 0u);

    long before = Video::StateCallCount();
    // Zero is what the mirror already holds for the program and for unit 1, so neither call goes
    // out.
    Video::SetProgram(0);
    Video::SetTexture(1, 0);
    EXPECT_EQ(Video::StateCallCount(), before);

    // Another unit is made active for its bind only.
    Video::SetTexture(1, t[0]);
    // Three calls: activate unit 1, bind, and activate unit 0 again.
    EXPECT_EQ(Video::StateCallCount(), before + 3);
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(TextureOnUnit(1), (GLint)t[0]);
    Video::SetTexture(0, t[1]);
    Video::SetTexture(0, t[1]);
    // Unit 0 is already active, so the first bind costs one call and its repetition none.
    EXPECT_EQ(Video::StateCallCount(), before + 4);
    EXPECT_EQ(TextureOnUnit(0), (GLint)t[1]);

    {
        RenderContext rc;
        // Both units are changed so that the restore has to handle each on its own: t[1] returns
        // to unit 0 and t[0] to unit 1.
        rc.SetTexture(0, t[0]);
        rc.SetTexture(1, 0);
        EXPECT_EQ(TextureOnUnit(0), (GLint)t[0]);
        EXPECT_EQ(TextureOnUnit(1), 0);
    }
    EXPECT_EQ(Video::GetTexture(0), t[1]);
    EXPECT_EQ(TextureOnUnit(0), (GLint)t[1]);
    EXPECT_EQ(TextureOnUnit(1), (GLint)t[0]);

    // Deleting a bound texture leaves its unit with 0: the next bind of
    // that name, or of 0, must reach OpenGL.
    ReleaseTexture(t[1]);
    EXPECT_EQ(TextureOnUnit(0), 0);
    before = Video::StateCallCount();
    Video::SetTexture(0, 0);
    // OpenGL already has 0 here, yet a call goes out, because releasing the texture made the
    // mirror's entry for unit 0 unknown.
    EXPECT_EQ(Video::StateCallCount(), before + 1);

    glBindTexture(GL_TEXTURE_2D, t[0]);
    // Without this the mirror would still show 0 for unit 0, take the next call as redundant and
    // leave t[0] bound.
    Video::Forget();
    before = Video::StateCallCount();
    Video::SetTexture(0, 0);
    Video::SetViewport(Video::GetViewport());
    // One call for the texture and one for the viewport: Forget covers the whole mirror, while
    // GetViewport still returns the last value set.
    EXPECT_EQ(Video::StateCallCount(), before + 2);
    EXPECT_EQ(TextureOnUnit(0), 0);

    // Unit 1 has held t[0] since the start of the test, so it is cleared before the texture goes.
    Video::SetTexture(1, 0);
    ReleaseTexture(t[0]);
}

TEST(VideoDeathTest, TextureUnitsOutsideTheTableAreAssertions)
{
    // The nearest values outside the valid range, which runs from 0 to TextureUnits - 1.
    for (int unit : { -1, Video::TextureUnits })
        EXPECT_DEATH(
            Video::SetTexture(unit, 0),
            ruk_test::AssertMessage("gpu/video.cpp", "texture unit %d out of range",
                                    "texture unit " + std::to_string(unit) + " out of range"));
}

// These two run in a child process of their own, where no window is open.
TEST(VideoDeathTest, StateUsedBeforeSetupAsserts)
{
    // The assertion comes with the first setter call, so a missing Setup shows up where state is
    // first used.
    EXPECT_DEATH(Video::SetClearDepth(0.5f),
                 ruk_test::AssertMessage("gpu/video.cpp", "used before Video::Setup",
                                         "render state used before Video::Setup"));
}

TEST(VideoDeathTest, SetupWithoutAContextEndsTheProcess)
{
    // This is an orderly exit with code 1 after a logged error, not an abort, so the exit code is
    // checked too. The pattern leaves GLEW's own wording open.
    EXPECT_EXIT(Video::Setup(64, 64), testing::ExitedWithCode(1),
                "ERROR: cannot initialise GLEW: .+\n");
}
