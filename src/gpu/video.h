#pragma once

// The engine's layer over the OpenGL state it changes, the program and
// texture bindings included. Every change goes through a setter that
// compares with a mirror of the current state first, so redundant OpenGL
// calls are never issued and state is never read back.
// Setup ends with the hook the renderer installed, which creates the one
// Scene (render/scene_renderer.h).
//
// Threads: the main thread, which owns the OpenGL context, and only after
// Setup (a setter or getter before it fails an assertion; Forget does
// nothing then).
//
//   Video::Setup(1280, 720);                        // once, context current
//   Video::SetBlendFunc(BlendFunc::One, BlendFunc::One);
//   Video::SetDepthFunc(DepthFunc::Disabled);
//
// Code that changes state for a while and wants it back uses a
// RenderContext (gpu/rendercontext.h) instead of pairs of setters. Code
// that changes mirrored state with OpenGL calls of its own calls
// Video::Forget afterwards.

#include <cstdint>

#include "ruk/base/vector.h"

namespace ruk
{

// Codes are fixed; values outside the listed ranges are accepted and stored
// (see RUK_RENDER_STATES below for what they do).
enum class AlphaFunc : int
{
    Disabled = 0, // test off, no comparison set
    Never,
    Less,
    Equal,
    LessOrEqual,
    Greater,
    NotEqual,
    GreaterOrEqual,
    Always,
};

enum class DepthFunc : int
{
    Disabled = 0,
    Never,
    Less,
    Equal,
    LessOrEqual,
    Greater,
    NotEqual,
    GreaterOrEqual,
    Always,
};

enum class BlendFunc : int
{
    Disabled = 0, // as the source factor: blending off
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    DstColor,
    OneMinusDstColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    ConstantColor,
    OneMinusConstantColor,
    ConstantAlpha,
    OneMinusConstantAlpha,
};

enum class CullMode : int
{
    Disabled = 0,
    Clockwise,        // clockwise-wound triangles are culled
    CounterClockwise, // counter-clockwise-wound triangles are culled
};

enum class PolygonMode : int
{
    Fill = 0,
    Line,
    Point,
};

// The alpha test's comparison and reference value, set together.
struct AlphaTest
{
    AlphaFunc func;
    float alpha;
};

// Blending's source and destination factors, set together.
struct BlendFactors
{
    BlendFunc src;
    BlendFunc dst;
};

inline bool operator==(AlphaTest a, AlphaTest b)
{
    return a.func == b.func && a.alpha == b.alpha;
}
inline bool operator==(BlendFactors a, BlendFactors b)
{
    return a.src == b.src && a.dst == b.dst;
}

// The mirrored render state, one line per state: X(Name, field, Type).
// Video gets SetName and GetName from it and its mirror a field; a
// RenderContext gets SetName, saves the field before its first change and
// restores the fields, on destruction, in this order. A state's OpenGL calls
// are its Apply function in gpu/video.cpp, and its default is set in
// Video::Setup. Defaults and meanings:
//   Viewport     A the origin, B the width and height; the whole window
//   ClearColor   what a clear fills with; (0.1, 0.2, 0.3, 1)
//   ClearDepth   1
//   AlphaTest    fragments pass when their alpha compares as func says with
//                alpha; Disabled switches the test off (default, alpha 0).
//                A code outside the enumeration switches the test on and
//                keeps the comparison set before
//   Blend        a src of Disabled switches blending off; an out-of-range
//                src stands for One, an out-of-range or Disabled dst for
//                Zero; default SrcAlpha, OneMinusSrcAlpha
//   DepthFunc    the depth test, Disabled switches it off; LessOrEqual.
//                Out-of-range codes behave as for AlphaTest
//   FaceCulling  which winding is culled; Clockwise
//   PolygonMode  how both faces are drawn; Fill
//   (For FaceCulling and PolygonMode an out-of-range code is stored and
//   changes nothing in OpenGL.)
//   Program      the GLSL program in use (Shader::Bind); 0, none
//   Texture0, Texture1
//                the 2D texture bound to texture unit 0 or 1; 0, none.
//                Unit 0 is the active unit whenever Video is not inside
//                one of its setters.
#define RUK_RENDER_STATES(X)                                                                       \
    X(Viewport, viewport, ibox2)                                                                   \
    X(ClearColor, clear_color, vec4)                                                               \
    X(ClearDepth, clear_depth, float)                                                              \
    X(AlphaTest, alpha_test, AlphaTest)                                                            \
    X(Blend, blend, BlendFactors)                                                                  \
    X(DepthFunc, depth_func, DepthFunc)                                                            \
    X(FaceCulling, face_culling, CullMode)                                                         \
    X(PolygonMode, polygon_mode, PolygonMode)                                                      \
    X(Program, program, uint32_t)                                                                  \
    X(Texture0, texture0, uint32_t)                                                                \
    X(Texture1, texture1, uint32_t)

// Which of the default mesh programs draws meshes; 0 after Video::Setup.
// Read and written on the main thread.
extern int RenderMode;

// The render-state mirror and its setters; all static.
class Video
{
public:
    // Needs a current OpenGL context. Initialises GLEW (exits with status 1
    // when that fails), brings every mirrored state to its default with
    // real OpenGL calls, calls the setup hook, and sets RenderMode to 0.
    static void Setup(int width, int height);
    // What the layer above adds to Setup, called with Setup's size once the
    // default state is in force (null: nothing). Install it before Setup.
    static void SetSetupHook(void (*hook)(int width, int height));
    // The largest texture side the driver takes; Setup reads it.
    static int MaxTextureSize();

    // Each setter issues its OpenGL calls only when the value differs from
    // the mirror (or the state was forgotten), and then stores it; a getter
    // gives what the last setter call (or Setup) stored.
#define RUK_VIDEO_STATE(Name, field, Type)                                                         \
    static void Set##Name(Type value);                                                             \
    static Type Get##Name();
    RUK_RENDER_STATES(RUK_VIDEO_STATE)
#undef RUK_VIDEO_STATE

    // For code that changed mirrored state with its own OpenGL calls (or
    // deleted a bound texture): every setter issues its calls at its next
    // use, whatever the mirror holds. The getters keep their values.
    static void Forget();

    // The two-value states in their usual spelling.
    static void SetAlphaFunc(AlphaFunc func, float alpha)
    {
        SetAlphaTest({ func, alpha });
    }
    static void SetBlendFunc(BlendFunc src, BlendFunc dst)
    {
        SetBlend({ src, dst });
    }
    static AlphaFunc GetAlphaFunc()
    {
        return GetAlphaTest().func;
    }
    static float GetAlphaValue()
    {
        return GetAlphaTest().alpha;
    }
    static BlendFunc GetBlendSrc()
    {
        return GetBlend().src;
    }
    static BlendFunc GetBlendDst()
    {
        return GetBlend().dst;
    }

    // The texture units the engine's programs sample, by number.
    static int const TextureUnits = 2;
    static void SetTexture(int unit, uint32_t name);
    static uint32_t GetTexture(int unit);

    // How many OpenGL calls the setters have issued so far: what a
    // filtered (redundant) change costs can be observed from outside.
    static long StateCallCount();
};

} // namespace ruk
