#include "gpu/video.h"

#include <GL/glew.h>
#include <cstdlib>

#include "gpu/deferred_release.h"
#include "platform/gl_profile.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"

namespace ruk
{

int RenderMode = 0;

namespace
{

// Mirror of every piece of OpenGL state the engine changes.
struct Renderer
{
    ibox2 m_viewport;
    vec4 m_clear_color;
    float m_clear_depth = 0.0f;
    AlphaFunc m_alpha_func = AlphaFunc::Disabled;
    float m_alpha_value = 0.0f;
    BlendFunc m_blend_src = BlendFunc::Disabled;
    BlendFunc m_blend_dst = BlendFunc::Disabled;
    DepthFunc m_depth_func = DepthFunc::Disabled;
    CullMode m_face_culling = CullMode::Disabled;
    PolygonMode m_polygon_mode = PolygonMode::Fill;
};

Renderer *g_renderer = nullptr;
long g_state_calls = 0;
int g_max_texture_size = 0;
void (*g_setup_hook)(int width, int height) = nullptr;

// Every OpenGL call a setter makes goes through this, so it is counted.
#define STATE_CALL(call)                                                                           \
    do                                                                                             \
    {                                                                                              \
        ++g_state_calls;                                                                           \
        call;                                                                                      \
    } while (0)

Renderer &State()
{
    ASSERT(g_renderer, "render state used before Video::Setup");
    return *g_renderer;
}

// Codes 1..8 of AlphaFunc and DepthFunc; 0 for anything else.
GLenum CompareFunc(int code)
{
    static GLenum const table[] = { GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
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
    if (!g_renderer)
        g_renderer = new Renderer;
    Renderer &r = *g_renderer;

    // Every OpenGL call belongs to this thread from now on.
    SetGlThread();

    GLenum status = glewInit();
    if (status != GLEW_OK)
    {
        Log::Error("cannot initialise GLEW: %s\n", (char const *)glewGetErrorString(status));
        exit(1);
    }

    // Each field first takes a value unlike its default, so that every
    // setter below really reaches OpenGL whatever state the driver starts in.
    r.m_viewport = ibox2(0, 0, 0, 0);
    SetViewport(ibox2(0, 0, width, height));
    r.m_clear_color = vec4(-1.0f);
    SetClearColor(vec4(0.1f, 0.2f, 0.3f, 1.0f));
    r.m_clear_depth = -1.0f;
    SetClearDepth(1.0f);
    r.m_alpha_func = AlphaFunc::Never;
    r.m_alpha_value = -1.0f;
    SetAlphaFunc(AlphaFunc::Disabled, 0.0f);
    r.m_blend_src = BlendFunc::Disabled;
    r.m_blend_dst = BlendFunc::Disabled;
    SetBlendFunc(BlendFunc::SrcAlpha, BlendFunc::OneMinusSrcAlpha);
    r.m_depth_func = DepthFunc::Disabled;
    SetDepthFunc(DepthFunc::LessOrEqual);
    r.m_face_culling = CullMode::Disabled;
    SetFaceCulling(CullMode::Clockwise);
    r.m_polygon_mode = PolygonMode::Point;
    SetPolygonMode(PolygonMode::Fill);

    FixedNicestPerspective();
    EnableProfileFeatures();

    GLint max_texture_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size);
    g_max_texture_size = max_texture_size;

    // The renderer above: it makes the Scene.
    if (g_setup_hook)
        g_setup_hook(width, height);

    RenderMode = 0;
}

void Video::SetSetupHook(void (*hook)(int width, int height))
{
    g_setup_hook = hook;
}

int Video::MaxTextureSize()
{
    return g_max_texture_size;
}

void Video::SetViewport(ibox2 viewport)
{
    Renderer &r = State();
    if (viewport == r.m_viewport)
        return;
    STATE_CALL(glViewport(viewport.A.x, viewport.A.y, viewport.B.x, viewport.B.y));
    r.m_viewport = viewport;
}

void Video::SetClearColor(vec4 color)
{
    Renderer &r = State();
    if (color == r.m_clear_color)
        return;
    STATE_CALL(glClearColor(color.x, color.y, color.z, color.w));
    r.m_clear_color = color;
}

void Video::SetClearDepth(float depth)
{
    Renderer &r = State();
    if (depth == r.m_clear_depth)
        return;
    STATE_CALL(glClearDepth(depth));
    r.m_clear_depth = depth;
}

void Video::SetAlphaFunc(AlphaFunc func, float alpha)
{
    Renderer &r = State();
    if (func == r.m_alpha_func && alpha == r.m_alpha_value)
        return;
    if (GLenum f = CompareFunc((int)func))
        STATE_CALL(FixedAlphaFunc(f, alpha));
    if (func != AlphaFunc::Disabled)
        STATE_CALL(FixedAlphaTest(true));
    else
        STATE_CALL(FixedAlphaTest(false));
    r.m_alpha_func = func;
    r.m_alpha_value = alpha;
}

void Video::SetBlendFunc(BlendFunc src, BlendFunc dst)
{
    Renderer &r = State();
    if (src == r.m_blend_src && dst == r.m_blend_dst)
        return;
    if (src != BlendFunc::Disabled)
    {
        STATE_CALL(glEnable(GL_BLEND));
        STATE_CALL(glBlendFunc(BlendFactor(src, GL_ONE), BlendFactor(dst, GL_ZERO)));
    }
    else
        STATE_CALL(glDisable(GL_BLEND));
    r.m_blend_src = src;
    r.m_blend_dst = dst;
}

void Video::SetDepthFunc(DepthFunc func)
{
    Renderer &r = State();
    if (func == r.m_depth_func)
        return;
    if (GLenum f = CompareFunc((int)func))
        STATE_CALL(glDepthFunc(f));
    if (func != DepthFunc::Disabled)
        STATE_CALL(glEnable(GL_DEPTH_TEST));
    else
        STATE_CALL(glDisable(GL_DEPTH_TEST));
    r.m_depth_func = func;
}

void Video::SetFaceCulling(CullMode mode)
{
    Renderer &r = State();
    if (mode == r.m_face_culling)
        return;
    switch (mode)
    {
    case CullMode::Disabled:
        STATE_CALL(glDisable(GL_CULL_FACE));
        break;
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
    r.m_face_culling = mode;
}

void Video::SetPolygonMode(PolygonMode mode)
{
    Renderer &r = State();
    if (mode == r.m_polygon_mode)
        return;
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
    r.m_polygon_mode = mode;
}

ibox2 Video::GetViewport()
{
    return State().m_viewport;
}
vec4 Video::GetClearColor()
{
    return State().m_clear_color;
}
float Video::GetClearDepth()
{
    return State().m_clear_depth;
}
AlphaFunc Video::GetAlphaFunc()
{
    return State().m_alpha_func;
}
float Video::GetAlphaValue()
{
    return State().m_alpha_value;
}
BlendFunc Video::GetBlendSrc()
{
    return State().m_blend_src;
}
BlendFunc Video::GetBlendDst()
{
    return State().m_blend_dst;
}
DepthFunc Video::GetDepthFunc()
{
    return State().m_depth_func;
}
CullMode Video::GetFaceCulling()
{
    return State().m_face_culling;
}
PolygonMode Video::GetPolygonMode()
{
    return State().m_polygon_mode;
}

long Video::StateCallCount()
{
    return g_state_calls;
}

} // namespace ruk
