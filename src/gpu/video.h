#pragma once

// The engine's layer over the fixed OpenGL state. Every change goes through
// a setter that compares with a mirror of the current state first, so
// redundant OpenGL calls are never issued and state is never read back.
// Setup ends with the hook the renderer installed, which creates the one
// Scene (render/scene_renderer.h).
//
// Threads: the main thread, which owns the OpenGL context, and only after
// Setup (a setter or getter before it fails an assertion).
//
//   Video::Setup(1280, 720);                        // once, context current
//   Video::SetBlendFunc(BlendFunc::One, BlendFunc::One);
//   Video::SetDepthFunc(DepthFunc::Disabled);
//
// Code that changes state for a while and wants it back uses a
// RenderContext (gpu/rendercontext.h) instead of pairs of setters.

#include "ruk/base/vector.h"

namespace ruk
{

// Codes are fixed; values outside the listed ranges are accepted and stored
// (see each setter for what they do).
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
    // the mirror, and then stores it; defaults after Setup are given below.

    // viewport.A is the origin, viewport.B the width and height (default:
    // the whole window given to Setup).
    static void SetViewport(ibox2 viewport);
    // The colour and depth a clear fills with (defaults (0.1, 0.2, 0.3, 1)
    // and 1).
    static void SetClearColor(vec4 color);
    static void SetClearDepth(float depth);
    // The alpha test: fragments pass when their alpha compares as func says
    // with `alpha`; Disabled switches the test off (the default). A code
    // outside the enumeration switches the test on and keeps the comparison
    // that was set before.
    static void SetAlphaFunc(AlphaFunc func, float alpha);
    // Blending with source and destination factors; a src of Disabled
    // switches blending off. An out-of-range src stands for One, and an
    // out-of-range or Disabled dst for Zero. Default SrcAlpha,
    // OneMinusSrcAlpha.
    static void SetBlendFunc(BlendFunc src, BlendFunc dst);
    // The depth test with its comparison; Disabled switches it off. Default
    // LessOrEqual. Out-of-range codes behave as for SetAlphaFunc.
    static void SetDepthFunc(DepthFunc func);
    // Which winding is culled; default Clockwise. An out-of-range code is
    // stored and changes nothing in OpenGL.
    static void SetFaceCulling(CullMode mode);
    // How both faces of polygons are drawn; default Fill. An out-of-range
    // code is stored and changes nothing in OpenGL.
    static void SetPolygonMode(PolygonMode mode);

    // The mirrored values: what the last setter call (or Setup) stored.
    static ibox2 GetViewport();
    static vec4 GetClearColor();
    static float GetClearDepth();
    static AlphaFunc GetAlphaFunc();
    static float GetAlphaValue();
    static BlendFunc GetBlendSrc();
    static BlendFunc GetBlendDst();
    static DepthFunc GetDepthFunc();
    static CullMode GetFaceCulling();
    static PolygonMode GetPolygonMode();

    // How many OpenGL calls the setters have issued so far: what a
    // filtered (redundant) change costs can be observed from outside.
    static long StateCallCount();
};

} // namespace ruk
