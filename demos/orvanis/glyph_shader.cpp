/*
 * Turns the off-screen image into text art, working everything out again for each window pixel.
 * The fragment stage snaps the pixel to its cell, samples the image there with some noise added,
 * finds the two nearest of 16 palette colours and mixes them by a glyph from the atlas. All
 * choices use the snapped uv, so the pixels of a cell agree on them. The same arithmetic stands in
 * glyph_cells_shader, and a change to one must be made in the other to keep their pictures equal.
 */
#include "effect_shaders.h"

namespace orvanis
{

// In main, g is the place inside the cell and has to be taken before uv is overwritten with the
// snapped value. The atlas is read as 9 columns by 8 rows: squared distances 0.1 and 0.3 give s =
// 0.5 and column 4, and t = 0.5 gives row 4, counted down from the top by the "1.0 -". No palette
// colour occurs twice, so best_d + second_d can't be zero.
char const glyph_shader[] = R"GLSL(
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
uniform sampler2D in_Glyphs;
uniform vec2 in_Resolution;
uniform vec3 in_Random;

varying vec2 pass_Position;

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
    vec2 uv = pass_Position * 0.5 + vec2(0.5, 0.5);
    vec2 g = fract((uv - 0.5) * in_Resolution);
    uv = floor((uv - 0.5) * in_Resolution) / in_Resolution + 0.5;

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

    // The atlas column grows with the distance to the best colour (column 0
    // for an exact match); the row is a random variant per cell and frame.
    float s = 2.0 * best_d / (best_d + second_d);
    float t = rand2(uv).x;
    vec2 q = vec2((g.x + floor(s * 9.0)) / 9.0,
                  1.0 - (g.y + floor(t * 8.0)) / 8.0);

    float alpha = texture2D(in_Glyphs, q).x;
    gl_FragColor = vec4(mix(best, second, alpha), 1.0);
}
)GLSL";

} // namespace orvanis
