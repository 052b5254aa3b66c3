#include "effect_shaders.h"

namespace orvanis
{

// The glyph pass in two steps. Everything the text art decides about a cell
// (its sample of the image, the noise, the two nearest palette colours, the
// glyph's column and row) depends on the cell alone, so it is worked out
// once per cell into a small target; the window's pixels then only look up
// their cell and the glyph. The arithmetic is glyph_shader's, expression by
// expression, so the pictures are the same to the byte.

// One fragment per cell: cell (x, y), counted from the window's centre as
// floor((uv - 0.5) * in_Resolution) is, lands on texel (x + 64, y + 32).
// Writes the palette indices of the nearest and second-nearest colours,
// the atlas column and the atlas row, each as n / 255.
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

// Keeps the nearest and second-nearest palette entries; strict comparisons
// let earlier candidates win ties.
void match(vec3 candidate, float index, vec3 color,
           inout float best, inout float best_d,
           inout float second, inout float second_d)
{
    vec3 delta = candidate - color;
    float d = dot(delta, delta);
    if (d < best_d)
    {
        second = best;
        second_d = best_d;
        best = index;
        best_d = d;
    }
    else if (d < second_d)
    {
        second = index;
        second_d = d;
    }
}

void main(void)
{
    vec2 cell = floor(gl_FragCoord.xy) - vec2(64.0, 32.0);
    vec2 uv = cell / in_Resolution + 0.5;

    vec3 color = texture2D(in_Texture, uv).xyz * 1.1 + 0.2 * (rand2(uv) - 0.5);

    float best = 0.0;
    float second = 0.0;
    float best_d = 1000.0;
    float second_d = 1000.0;
    match(vec3(0.0, 0.0, 0.0), 0.0, color, best, best_d, second, second_d);
    match(vec3(0.8, 0.0, 0.0), 1.0, color, best, best_d, second, second_d);
    match(vec3(0.0, 0.8, 0.0), 2.0, color, best, best_d, second, second_d);
    match(vec3(0.0, 0.0, 0.8), 3.0, color, best, best_d, second, second_d);
    match(vec3(0.8, 0.8, 0.0), 4.0, color, best, best_d, second, second_d);
    match(vec3(0.8, 0.0, 0.8), 5.0, color, best, best_d, second, second_d);
    match(vec3(0.0, 0.8, 0.8), 6.0, color, best, best_d, second, second_d);
    match(vec3(1.0, 1.0, 1.0), 7.0, color, best, best_d, second, second_d);
    match(vec3(0.33333, 0.33333, 0.33333), 8.0, color, best, best_d, second, second_d);
    match(vec3(0.66666, 0.66666, 0.66666), 9.0, color, best, best_d, second, second_d);
    match(vec3(1.0, 0.3, 0.3), 10.0, color, best, best_d, second, second_d);
    match(vec3(0.3, 1.0, 0.3), 11.0, color, best, best_d, second, second_d);
    match(vec3(0.3, 0.3, 1.0), 12.0, color, best, best_d, second, second_d);
    match(vec3(1.0, 1.0, 0.3), 13.0, color, best, best_d, second, second_d);
    match(vec3(1.0, 0.3, 1.0), 14.0, color, best, best_d, second, second_d);
    match(vec3(0.3, 1.0, 1.0), 15.0, color, best, best_d, second, second_d);

    float s = 2.0 * best_d / (best_d + second_d);
    float t = rand2(uv).x;
    gl_FragColor = vec4(best, second, floor(s * 9.0), floor(t * 8.0)) / 255.0;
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

const vec3 palette[16] = vec3[16](
    vec3(0.0, 0.0, 0.0), vec3(0.8, 0.0, 0.0), vec3(0.0, 0.8, 0.0), vec3(0.0, 0.0, 0.8),
    vec3(0.8, 0.8, 0.0), vec3(0.8, 0.0, 0.8), vec3(0.0, 0.8, 0.8), vec3(1.0, 1.0, 1.0),
    vec3(0.33333, 0.33333, 0.33333), vec3(0.66666, 0.66666, 0.66666),
    vec3(1.0, 0.3, 0.3), vec3(0.3, 1.0, 0.3), vec3(0.3, 0.3, 1.0),
    vec3(1.0, 1.0, 0.3), vec3(1.0, 0.3, 1.0), vec3(0.3, 1.0, 1.0));

void main(void)
{
    vec2 uv = pass_Position * 0.5 + vec2(0.5, 0.5);
    vec2 g = fract((uv - 0.5) * in_Resolution);
    vec2 cell = floor((uv - 0.5) * in_Resolution);

    vec4 entry = floor(texture2D(in_Cells, (cell + vec2(64.5, 32.5)) / vec2(128.0, 64.0)) * 255.0 + 0.5);
    vec2 q = vec2((g.x + entry.z) / 9.0,
                  1.0 - (g.y + entry.w) / 8.0);

    float alpha = texture2D(in_Glyphs, q).x;
    gl_FragColor = vec4(mix(palette[int(entry.x)], palette[int(entry.y)], alpha), 1.0);
}
)GLSL";

} // namespace orvanis
