/*
 * Draws the text atlas as a wavering strip that travels with u_Time; the top third of the screen
 * repeats the upper edge of the current line.
 */
#include "effect_shaders.h"

namespace orvanis
{

// At u_Time 0.3 and uv.x 0, time * 8 is 2.4, which selects the third line, 0.4 of the way along.
char const scroll_shader[] = R"GLSL(
[vert.glsl]
#version 120

attribute vec2 in_Position;

varying vec2 pass_Position;

void main(void)
{
    pass_Position = in_Position;
    gl_Position = vec4(in_Position, 0.0, 1.0);
}

[frag.glsl]
#version 120
#if defined GL_ES
precision highp float;
#endif

uniform sampler2D in_Text;
uniform float u_Time;

varying vec2 pass_Position;

void main(void)
{
    vec2 uv = pass_Position * 0.5 + vec2(0.5, 0.5);
    uv.x += 0.04 * sin(u_Time * 2332.0 + uv.y * 2.0);
    uv.y = clamp(uv.y * 1.5, 0.0, 1.0);

    // The screen shows a 0.018-wide window of the text; eight lines are
    // stacked in the atlas, read one after the other.
    float time = u_Time + uv.x * 0.018;
    vec2 p = vec2(fract(time * 8.0), (1.0 - uv.y + floor(time * 8.0)) / 8.0);
    p = clamp(p, 0.0, 1.0);

    gl_FragColor = texture2D(in_Text, p);
}
)GLSL";

} // namespace orvanis
