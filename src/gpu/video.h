#pragma once

// The engine's layer over the fixed OpenGL state. Every change goes through
// a setter that compares with a mirror of the current state first, so
// redundant OpenGL calls are never issued and state is never read back.
// Main thread only, after Setup.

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
extern int RenderMode;

class Video
{
public:
    // Needs a current OpenGL context. Initialises GLEW (exits with status 1
    // when that fails), brings every mirrored state to its default with
    // real OpenGL calls, and sets RenderMode to 0.
    static void Setup(int width, int height);

    // viewport.A is the origin, viewport.B the width and height.
    static void SetViewport(ibox2 viewport);
    static void SetClearColor(vec4 color);
    static void SetClearDepth(float depth);
    static void SetAlphaFunc(AlphaFunc func, float alpha);
    static void SetBlendFunc(BlendFunc src, BlendFunc dst);
    static void SetDepthFunc(DepthFunc func);
    static void SetFaceCulling(CullMode mode);
    static void SetPolygonMode(PolygonMode mode);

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
