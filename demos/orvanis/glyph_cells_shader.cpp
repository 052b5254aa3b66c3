#include "effect_shaders.h"

namespace orvanis
{

// The glyph pass in two steps. Everything the text art decides about a cell
// (its sample of the image, the noise, the two nearest palette colours, the
// glyph's column and row) depends on the cell alone, so it is worked out
// once per cell into a small target; the window's pixels then only look up
// their cell and the glyph. The arithmetic is glyph_shader's, expression by
// expression, so the pictures are the same to the byte.

// Two texels of a float target per cell: cell (x, y), counted from the
// window's centre as floor((uv - 0.5) * in_Resolution) is, lands on texels
// (2 (x + 64), y + 32), which holds the nearest palette colour and the
// atlas column, and the one to its right, which holds the second-nearest
// colour and the atlas row.
char const glyph_cells_shader[] = R"GLSL(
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

uniform sampler2D in_Texture;
uniform vec2 in_Resolution;
uniform vec3 in_Random;

vec3 rand2(vec2 seed)
{
    vec3 s1 = vec3(93.0294422, 29.0329484, 2529.3090416);
    vec3 s2 = vec3(84.3289473, 32.4832989, 5332.8439234);
    vec3 s3 = vec3(49.0208791, 15.8430879, 4943.9840905);
    return fract(vec3(sin(dot(seed, s1.xy)) * s1.z,
                      sin(dot(seed, s2.xy)) * s2.z,
                      sin(dot(seed, s3.xy)) * s3.z) + in_Random);
}

// Keeps the nearest and second-nearest palette colours; strict comparisons
// let earlier candidates win ties.
void match(vec3 candidate, vec3 color,
           inout vec3 best, inout float best_d,
           inout vec3 second, inout float second_d)
{
    vec3 delta = candidate - color;
    float d = dot(delta, delta);
    if (d < best_d)
    {
        second = best;
        second_d = best_d;
        best = candidate;
        best_d = d;
    }
    else if (d < second_d)
    {
        second = candidate;
        second_d = d;
    }
}

void main(void)
{
    vec2 texel = floor(gl_FragCoord.xy);
    vec2 cell = vec2(floor(texel.x * 0.5), texel.y) - vec2(64.0, 32.0);
    vec2 uv = cell / in_Resolution + 0.5;

    vec3 color = texture2D(in_Texture, uv).xyz * 1.1 + 0.2 * (rand2(uv) - 0.5);

    vec3 best = vec3(0.0);
    vec3 second = vec3(0.0);
    float best_d = 1000.0;
    float second_d = 1000.0;
    match(vec3(0.0, 0.0, 0.0), color, best, best_d, second, second_d);
    match(vec3(0.8, 0.0, 0.0), color, best, best_d, second, second_d);
    match(vec3(0.0, 0.8, 0.0), color, best, best_d, second, second_d);
    match(vec3(0.0, 0.0, 0.8), color, best, best_d, second, second_d);
    match(vec3(0.8, 0.8, 0.0), color, best, best_d, second, second_d);
    match(vec3(0.8, 0.0, 0.8), color, best, best_d, second, second_d);
    match(vec3(0.0, 0.8, 0.8), color, best, best_d, second, second_d);
    match(vec3(1.0, 1.0, 1.0), color, best, best_d, second, second_d);
    match(vec3(0.33333, 0.33333, 0.33333), color, best, best_d, second, second_d);
    match(vec3(0.66666, 0.66666, 0.66666), color, best, best_d, second, second_d);
    match(vec3(1.0, 0.3, 0.3), color, best, best_d, second, second_d);
    match(vec3(0.3, 1.0, 0.3), color, best, best_d, second, second_d);
    match(vec3(0.3, 0.3, 1.0), color, best, best_d, second, second_d);
    match(vec3(1.0, 1.0, 0.3), color, best, best_d, second, second_d);
    match(vec3(1.0, 0.3, 1.0), color, best, best_d, second, second_d);
    match(vec3(0.3, 1.0, 1.0), color, best, best_d, second, second_d);

    float s = 2.0 * best_d / (best_d + second_d);
    float t = rand2(uv).x;
    if (mod(texel.x, 2.0) == 0.0)
        gl_FragColor = vec4(best, floor(s * 9.0));
    else
        gl_FragColor = vec4(second, floor(t * 8.0));
}
)GLSL";

// Every window pixel: its cell's entry, then the glyph.
char const glyph_pixels_shader[] = R"GLSL(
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

uniform sampler2D in_Cells;
uniform sampler2D in_Glyphs;
uniform vec2 in_Resolution;

varying vec2 pass_Position;

void main(void)
{
    vec2 uv = pass_Position * 0.5 + vec2(0.5, 0.5);
    vec2 g = fract((uv - 0.5) * in_Resolution);
    vec2 cell = floor((uv - 0.5) * in_Resolution);

    vec2 at = vec2(2.0 * (cell.x + 64.0) + 0.5, cell.y + 32.5) / vec2(256.0, 64.0);
    vec4 best = texture2D(in_Cells, at);
    vec4 second = texture2D(in_Cells, at + vec2(1.0 / 256.0, 0.0));
    vec2 q = vec2((g.x + best.w) / 9.0,
                  1.0 - (g.y + second.w) / 8.0);

    float alpha = texture2D(in_Glyphs, q).x;
    gl_FragColor = vec4(mix(best.xyz, second.xyz, alpha), 1.0);
}
)GLSL";

} // namespace orvanis
