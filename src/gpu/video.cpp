/*
 * Keeps a copy of the OpenGL state the engine sets and issues calls only where a new value
 * differs. One list, RUK_RENDER_STATES, is expanded here into the mirror's fields, the setters
 * with their getters, and the loop-free reset in Forget. A setter compares with the mirror, hands
 * a changed value to the Apply function of the same name, then stores it. The mirror and the call
 * counter live in GpuState, and Setup makes the mirror, so it has to run before a setter or
 * getter.
 */
#include "gpu/video.h"

#include <GL/glew.h>
#include <cstdlib>

#include "gpu/gl_thread.h"
#include "gpu/gpu_state.h"
#include "platform/gl_profile.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"

namespace ruk
{

int RenderMode = 0;

// Mirror of every piece of OpenGL state the engine changes, each value with
// whether OpenGL is known to hold it.
struct Renderer
{
#define RUK_MIRROR_FIELD(Name, field, Type)                                                        \
    Type m_##field{};                                                                              \
    bool m_known_##field = false;
    RUK_RENDER_STATES(RUK_MIRROR_FIELD)
#undef RUK_MIRROR_FIELD
};

namespace
{

// Every OpenGL call a setter makes goes through this, so it is counted.
#define STATE_CALL(call)                                                                           \
    do                                                                                             \
    {                                                                                              \
        ++GpuState::Get().state_calls;                                                             \
        call;                                                                                      \
    } while (0)

Renderer &State()
{
    Renderer *renderer = GpuState::Get().renderer;
    ASSERT(renderer, "render state used before Video::Setup");
    return *renderer;
}

// Codes 1..8 of AlphaFunc and DepthFunc; 0 for anything else.
GLenum CompareFunc(int code)
{
    static GLenum const table[] = { GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    // Codes start at 1, so LessOrEqual, 4, reads table[3], GL_LEQUAL. No OpenGL comparison
    // constant is 0, which lets callers test the result as a condition.
    return code >= 1 && code <= 8 ? table[code - 1] : 0;
}

GLenum BlendFactor(BlendFunc f, GLenum fallback)
{
    static GLenum const table[] = {
        GL_ZERO,           GL_ONE,
        GL_SRC_COLOR,      GL_ONE_MINUS_SRC_COLOR,
        GL_DST_COLOR,      GL_ONE_MINUS_DST_COLOR,
        GL_SRC_ALPHA,      GL_ONE_MINUS_SRC_ALPHA,
        GL_DST_ALPHA,      GL_ONE_MINUS_DST_ALPHA,
        GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR,
        GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA,
    };
    int code = (int)f;
    return code >= 1 && code <= 14 ? table[code - 1] : fallback;
}

} // namespace

void Video::Setup(int width, int height)
{
    // A repeated set-up keeps the one mirror and re-applies the defaults.
    GpuState &gpu = GpuState::Get();
    if (!gpu.renderer)
        gpu.renderer = new Renderer;

    // Every OpenGL call belongs to this thread from now on.
    SetGlThread();

    // GLEW loads OpenGL entry points that the setters below call, so this has to succeed before
    // the first of them.
    GLenum status = glewInit();
    if (status != GLEW_OK)
    {
        Log::Error("cannot initialise GLEW: %s\n", (char const *)glewGetErrorString(status));
        exit(1);
    }

    // Forgotten first, so that every setter below really reaches OpenGL
    // whatever state the driver starts in.
    Forget();
    SetViewport(ibox2(0, 0, width, height));
    SetClearColor(vec4(0.1f, 0.2f, 0.3f, 1.0f));
    SetClearDepth(1.0f);
    SetAlphaFunc(AlphaFunc::Disabled, 0.0f);
    SetBlendFunc(BlendFunc::SrcAlpha, BlendFunc::OneMinusSrcAlpha);
    SetDepthFunc(DepthFunc::LessOrEqual);
    SetFaceCulling(CullMode::Clockwise);
    SetPolygonMode(PolygonMode::Fill);
    SetProgram(0);
    // The texture setters leave unit 0 active: make it so from the start.
    STATE_CALL(glActiveTexture(GL_TEXTURE0));
    SetTexture0(0);
    SetTexture1(0);

    FixedNicestPerspective();
    EnableProfileFeatures();

    GLint max_texture_size = 0;
    // Cached before the hook runs, so the hook can already ask MaxTextureSize.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size);
    gpu.max_texture_size = max_texture_size;

    // The renderer above: it makes the Scene.
    if (gpu.setup_hook)
        gpu.setup_hook(width, height);

    // Set after the hook, so a mode the hook chose does not survive Setup.
    RenderMode = 0;
}

void Video::SetSetupHook(void (*hook)(int width, int height))
{
    GpuState::Get().setup_hook = hook;
}

int Video::MaxTextureSize()
{
    return GpuState::Get().max_texture_size;
}

namespace
{

// What each state's setter does in OpenGL once the value has changed.

void ApplyViewport(ibox2 viewport)
{
    STATE_CALL(glViewport(viewport.A.x, viewport.A.y, viewport.B.x, viewport.B.y));
}

void ApplyClearColor(vec4 color)
{
    STATE_CALL(glClearColor(color.x, color.y, color.z, color.w));
}

void ApplyClearDepth(float depth)
{
    STATE_CALL(glClearDepth(depth));
}

void ApplyAlphaTest(AlphaTest test)
{
    // Disabled is 0 and gives no comparison, so only the switch below is sent. With an
    // out-of-range code such as 9 the new alpha is not sent either, though the mirror stores it.
    if (GLenum f = CompareFunc((int)test.func))
        STATE_CALL(FixedAlphaFunc(f, test.alpha));
    // The do-while form of STATE_CALL makes each use a single statement, which lets it stand
    // unbraced between if and else.
    if (test.func != AlphaFunc::Disabled)
        STATE_CALL(FixedAlphaTest(true));
    else
        STATE_CALL(FixedAlphaTest(false));
}

void ApplyBlend(BlendFactors blend)
{
    if (blend.src != BlendFunc::Disabled)
    {
        STATE_CALL(glEnable(GL_BLEND));
        // The disabling branch leaves OpenGL's factors alone, so both are sent again whenever
        // blending comes back on. A dst of Disabled is code 0 and falls back to GL_ZERO.
        STATE_CALL(glBlendFunc(BlendFactor(blend.src, GL_ONE), BlendFactor(blend.dst, GL_ZERO)));
    }
    else
        STATE_CALL(glDisable(GL_BLEND));
}

void ApplyDepthFunc(DepthFunc func)
{
    if (GLenum f = CompareFunc((int)func))
        STATE_CALL(glDepthFunc(f));
    // With GL_DEPTH_TEST off OpenGL also stops writing depth. Drawing that must pass every
    // comparison yet still record depth needs Always, not Disabled.
    if (func != DepthFunc::Disabled)
        STATE_CALL(glEnable(GL_DEPTH_TEST));
    else
        STATE_CALL(glDisable(GL_DEPTH_TEST));
}

void ApplyFaceCulling(CullMode mode)
{
    switch (mode)
    {
    case CullMode::Disabled:
        STATE_CALL(glDisable(GL_CULL_FACE));
        break;
    // The culled side is GL_FRONT in both culling cases; what changes is the winding that counts
    // as front. Here clockwise triangles are declared front and so dropped.
    case CullMode::Clockwise:
        STATE_CALL(glEnable(GL_CULL_FACE));
        STATE_CALL(glCullFace(GL_FRONT));
        STATE_CALL(glFrontFace(GL_CW));
        break;
    case CullMode::CounterClockwise:
        STATE_CALL(glEnable(GL_CULL_FACE));
        STATE_CALL(glCullFace(GL_FRONT));
        STATE_CALL(glFrontFace(GL_CCW));
        break;
    }
}

void ApplyPolygonMode(PolygonMode mode)
{
    switch (mode)
    {
    case PolygonMode::Fill:
        STATE_CALL(FixedPolygonMode(GL_FILL));
        break;
    case PolygonMode::Line:
        STATE_CALL(FixedPolygonMode(GL_LINE));
        break;
    case PolygonMode::Point:
        STATE_CALL(FixedPolygonMode(GL_POINT));
        break;
    }
}

void ApplyProgram(uint32_t program)
{
    STATE_CALL(glUseProgram(program));
}

// Binds on another unit leave unit 0 active again, so that code which binds
// or changes a texture itself always meets the same unit.
void BindTextureUnit(int unit, uint32_t name)
{
    // Unit 0 is already active on entry, so binding there costs one counted call, while unit 1
    // costs three.
    if (unit != 0)
        STATE_CALL(glActiveTexture(GL_TEXTURE0 + unit));
    STATE_CALL(glBindTexture(GL_TEXTURE_2D, name));
    if (unit != 0)
        STATE_CALL(glActiveTexture(GL_TEXTURE0));
}

void ApplyTexture0(uint32_t name)
{
    BindTextureUnit(0, name);
}

void ApplyTexture1(uint32_t name)
{
    BindTextureUnit(1, name);
}

} // namespace

// The Apply function is found by pasting the state's name, so a new line in the list compiles only
// with an Apply function to match. The known flag is tested before the value, so after Forget even
// an equal value reaches OpenGL. On a forgotten mirror SetDepthFunc(LessOrEqual) makes two calls,
// glDepthFunc and glEnable; repeating it makes none.
#define RUK_VIDEO_STATE(Name, field, Type)                                                         \
    void Video::Set##Name(Type value)                                                              \
    {                                                                                              \
        Renderer &r = State();                                                                     \
        if (r.m_known_##field && value == r.m_##field)                                             \
            return;                                                                                \
        Apply##Name(value);                                                                        \
        r.m_##field = value;                                                                       \
        r.m_known_##field = true;                                                                  \
    }                                                                                              \
    Type Video::Get##Name()                                                                        \
    {                                                                                              \
        return State().m_##field;                                                                  \
    }
RUK_RENDER_STATES(RUK_VIDEO_STATE)
#undef RUK_VIDEO_STATE

void Video::Forget()
{
    Renderer *renderer = GpuState::Get().renderer;
    if (!renderer)
        return;
// A separate flag is needed because no value can stand for unknown: texture 0, for instance, is a
// real request to unbind.
#define RUK_FORGET_STATE(Name, field, Type) renderer->m_known_##field = false;
    RUK_RENDER_STATES(RUK_FORGET_STATE)
#undef RUK_FORGET_STATE
}

namespace
{

// Both tables are indexed by unit number and have to grow together with TextureUnits; the
// assertion below counts the setters.
void (*const texture_setters[])(uint32_t) = { Video::SetTexture0, Video::SetTexture1 };
uint32_t (*const texture_getters[])() = { Video::GetTexture0, Video::GetTexture1 };
static_assert(sizeof(texture_setters) / sizeof(texture_setters[0]) == Video::TextureUnits,
              "one setter per texture unit");

} // namespace

void Video::SetTexture(int unit, uint32_t name)
{
    ASSERT(unit >= 0 && unit < TextureUnits, "texture unit %d out of range", unit);
    texture_setters[unit](name);
}

uint32_t Video::GetTexture(int unit)
{
    ASSERT(unit >= 0 && unit < TextureUnits, "texture unit %d out of range", unit);
    return texture_getters[unit]();
}

long Video::StateCallCount()
{
    // A running total that Setup does not reset, so compare two readings taken around the code of
    // interest. It counts uses of STATE_CALL, Setup's own glActiveTexture included.
    return GpuState::Get().state_calls;
}

} // namespace ruk
