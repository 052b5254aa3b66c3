#pragma once

#include "ruk/base/array.h"
#include "ruk/base/math.h"

namespace orvanis
{

// Which of the demo's three meshes a draw uses.
enum MeshId
{
    MeshSphere = 0,
    MeshTorus,
    MeshCog,
};

struct Draw
{
    MeshId mesh;
    ruk::mat4 model;
};

// The show's fixed timeline. Apart from the accumulated time (and the
// water's second colour, which a phase leaves behind) every output is
// recomputed from the time each frame, so a stall only slows the show.
class Timeline
{
public:
    // Advances by one game tick of `seconds` and recomputes the outputs.
    // cells is the grid order in which the falling spheres land.
    void Advance(float seconds, ruk::Array<ruk::ivec2> const &cells);

    float Time() const { return m_time; }
    // True in exactly one tick: the one in which the time passes 9.5 s.
    bool MusicStarts() const { return m_music_starts; }

    ruk::Array<Draw> const &DrawList() const { return m_draws; }
    ruk::vec3 Eye() const { return m_eye; }
    ruk::mat4 View() const;
    ruk::vec4 WarmLightColor() const { return m_warm_color; }
    ruk::vec4 Color1() const { return m_color1; }
    ruk::vec4 Color2() const { return m_color2; }
    ruk::vec2 Resolution() const { return m_resolution; }
    float ScrollTime() const { return m_scroll_time; }

private:
    void Bounce(float t);
    void SphereGrid(float t, ruk::Array<ruk::ivec2> const &cells);
    void OneCog(float t);
    void CogField(float t);
    void TorusWall(float t);

    float m_time = 0.0f;
    bool m_music_starts = false;
    ruk::Array<Draw> m_draws;
    ruk::vec3 m_eye;
    ruk::vec4 m_warm_color;
    ruk::vec4 m_color1;
    ruk::vec4 m_color2;
    ruk::vec2 m_resolution;
    float m_scroll_time = 0.0f;
};

} // namespace orvanis
