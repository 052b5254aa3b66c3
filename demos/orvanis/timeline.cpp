/*
 * Turns elapsed time into what one frame shows. Advance adds the tick, resets most outputs to
 * defaults, then lets the phase that contains the new time overwrite them and fill the draw list
 * through its helper. A phase excludes its start time and includes its end, so no two overlap.
 * After 150 s the draw list stays empty and the second colour keeps its last value.
 */
#include "timeline.h"

#include <cmath>

namespace orvanis
{

using ruk::mat4;
using ruk::vec3;
using ruk::vec4;

namespace
{

vec3 const y_axis(0.0f, 1.0f, 0.0f);
vec3 const side_eye(-15.0f, 10.0f, 0.0f);
vec3 const high_eye(-10.0f, 15.0f, 0.0f);

float Clamp(float x, float low, float high)
{
    return std::fmin(std::fmax(x, low), high);
}

} // namespace

// The up vector must not be parallel to the line of sight. Each eye that Advance sets has x at -10
// or -15, so none stands straight above the origin.
mat4 Timeline::View() const
{
    return mat4::lookat(m_eye, vec3(0.0f), y_axis);
}

void Timeline::Advance(float seconds, ruk::Array<ruk::ivec2> const &cells)
{
    float const before = m_time;
    m_time += seconds;
    float const t = m_time;

    // Phases rely on these defaults: the intro, for one, sets neither eye, light nor scroll time
    // and pushes no draws.
    m_draws.Clear();
    m_eye = side_eye;
    m_warm_color = vec4(1.0f, 1.0f, 1.0f, 1.0f);
    m_scroll_time = 0.0f;
    // The tick that passes 9.5 s, told by the time before it: t - 9.5 can
    // round to just above seconds after a tick that ended on 9.5 s.
    m_music_starts = before <= 9.5f && t > 9.5f;

    m_color1 = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    if (t > 0.0f && t <= 10.0f)
    {
        // The intro: a flickering colour and a glyph grid growing from one cell.
        float a = (std::sin(10.0f * t) + 1.0f) * 0.05f * t;
        // a swings between 0 and 0.1 * t, so the flicker reaches at most 0.2 at 2 s and 1 at 10 s.
        // It scales the colour and is the alpha too.
        m_color2 = vec4(std::fabs(std::sin(7.0f * t)) * a, std::fabs(std::sin(3.0f * t)) * a,
                        std::fabs(std::sin(5.0f * t)) * a, a);
        // At 0.25 s this is 3 by 1, and at 10 s it is 120 by 40, the fixed size of the later
        // phases, so the grid does not jump at the change.
        m_resolution = ruk::vec2(12.0f * t, 4.0f * t);
    }
    else
    {
        m_resolution = ruk::vec2(120.0f, 40.0f);
    }

    if (t > 10.0f && t <= 25.5f)
    {
        m_color2 = vec4(0.5f, 0.0f, 0.0f, 1.0f);
        Bounce(t);
        m_scroll_time = (t - 10.0f) * 0.005f;
    }
    else if (t > 25.5f && t <= 41.0f)
    {
        m_color2 = vec4(0.5f, 0.5f, 0.0f, 1.0f);
        SphereGrid(t, cells);
        m_scroll_time = (t - 25.5f) * 0.005f;
    }
    else if (t > 41.0f && t <= 48.5f)
    {
        m_eye = high_eye;
        m_color2 = vec4(1.0f, 0.5f, 0.0f, 1.0f);
        OneCog(t);
        m_scroll_time = (t - 41.5f) * 0.005f;
    }
    else if (t > 48.5f && t <= 56.0f)
    {
        m_eye = high_eye;
        m_color2 = vec4(0.0f, 0.2f, 0.5f, 1.0f);
        CogField(t);
        m_scroll_time = (t - 48.5f) * 0.0045454544f;
    }
    else if (t > 56.0f && t <= 71.0f)
    {
        m_eye = vec3(-15.0f, std::sin(2.0f * t), std::cos(2.0f * t));
        m_color2 = vec4(0.0f, 1.0f, 0.5f, 1.0f);
        TorusWall(t);
        m_scroll_time = (t - 56.0f) * 0.005f;
    }
    else if (t > 71.0f && t <= 150.0f)
    {
        m_eye = high_eye;
        // The water fades as k falls, from 1 at 72 s to 0.48 at 150 s.
        float k = 72.0f / t;
        m_color2 = vec4(0.2f * k, 0.2f * k, 0.2f * k, k);
        OneCog(t);
        // Starts at 0.22 and reaches 1 at 149 s, where the clamp holds it.
        m_scroll_time = Clamp((t - 71.0f) * 0.01f + 0.22f, 0.0f, 1.0f);
    }
}

void Timeline::Bounce(float t)
{
    m_warm_color = vec4(std::fabs(std::sin(2.0f * t)), 1.0f, 1.0f, 1.0f);
    float b = 4.0f * std::fabs(std::sin(5.0f * t));
    // The sphere is flattest at the bottom: b = 0 gives 0.3, and from b = 2.4 upwards the height
    // stays at 1.5, equal to the width.
    float squash = std::fmin(0.5f * b + 0.3f, 1.5f);
    m_draws.Push(
        { MeshSphere, mat4::translate(0.0f, b - 3.0f, 0.0f) * mat4::scale(1.5f, squash, 1.5f) });
}

void Timeline::SphereGrid(float t, ruk::Array<ruk::ivec2> const &cells)
{
    // 0 at the phase's start, 1 at its end; sphere k falls when P passes k/900.
    float p = (t - 25.5f) * 0.06451613f;
    mat4 const spin = mat4::rotate(100.0f * t, y_axis);
    for (int k = 0; k < cells.Count(); ++k)
    {
        // Stays 1 until p is within 0.01 of k / 900, then falls to 0 in 0.155 s. Sphere 450 starts
        // to fall at p = 0.49 and lands at p = 0.5, which is 33.25 s.
        float drop = Clamp(((float)k * 0.0011111111f - p) * 100.0f, 0.0f, 1.0f);
        float size = 0.3f * std::sin((float)k + 3.0f * t) + 0.4f;
        float height = 2.0f * std::fabs(std::sin(5.0f * t + (float)k)) - 2.0f + 20.0f * drop;
        ruk::ivec2 c = cells[k];
        // Cells lie 4 units apart, with cell 15 at 0 and cell 0 at -60. The spin stands leftmost
        // and so is applied last, turning the whole grid about the origin instead of each sphere
        // about itself.
        m_draws.Push({ MeshSphere, spin *
                                       mat4::translate(2.0f * (float)(2 * c.x - 30), height,
                                                       2.0f * (float)(2 * c.y - 30)) *
                                       mat4::scale(size, size, size) });
    }
}

void Timeline::OneCog(float t)
{
    m_draws.Push({ MeshCog, mat4::translate(0.0f, std::sin(10.0f * t), 0.0f) *
                                mat4::rotate(100.0f * t, y_axis) });
}

void Timeline::CogField(float t)
{
    mat4 const spin = mat4::rotate(100.0f * t, y_axis);
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j)
        {
            // Neighbouring cogs turn in opposite directions, so they mesh.
            float s = (i + j) % 2 == 0 ? 1.0f : -1.0f;
            // The 11 by 11 cogs span -20 to 20. i ^ j shifts the bobbing of each cog; it is 0
            // along the diagonal, so those cogs rise and sink together.
            mat4 place = mat4::translate(4.0f * (float)j - 20.0f,
                                         0.5f * std::sin(10.0f * ((float)(i ^ j) + t)),
                                         4.0f * (float)i - 20.0f);
            m_draws.Push({ MeshCog, spin * place * mat4::rotate(100.0f * t * s, y_axis) *
                                        mat4::scale(0.4f, 0.4f, 0.4f) });
        }
}

void Timeline::TorusWall(float t)
{
    m_warm_color = vec4(1.0f, 1.0f, 0.4f, 1.0f);
    // Runs from 0 to 10 over the 15 s of the phase, so a torus makes a full flight in 1.5 s.
    float o = (t - 56.0f) * 0.06666667f * 10.0f;
    mat4 const upright = mat4::rotate(90.0f, vec3(0.0f, 0.0f, 1.0f));
    for (int n = 0; n < 1024; ++n)
    {
        // 17 staggered groups fly from x = 95 toward x = -5 and wrap.
        int m = (53 * n) % 17;
        // Keeps only the fraction: m = 7 and o = 0.5 add up to 1.9, so u is 0.9 and x below is
        // 0.19 * 100 - 5 = 14. Squaring u makes the flight speed up towards its end.
        float u = std::fmod(0.2f * (float)m + o, 1.0f);
        // The upper and lower five bits of n give the row and column of a 32 by 32 wall, from -93
        // to 93 each way. n = 33 is row 1, column 1.
        m_draws.Push({ MeshTorus, mat4::translate((1.0f - u * u) * 100.0f - 5.0f,
                                                  ((float)(n >> 5) - 15.5f) * 6.0f,
                                                  ((float)(n & 31) - 15.5f) * 6.0f) *
                                      upright });
    }
}

} // namespace orvanis
