/*
 * Paints the moving background by mixing two colours with four scales of noise. The vertex stage
 * works out the noise positions at the corners, which is enough because they change linearly
 * across the screen; the fragment stage evaluates the noise at each pixel.
 */
#include "effect_shaders.h"

namespace orvanis
{

// perm scrambles lattice coordinates into repeatable numbers, and fract(k / 41) turns them into
// values below 1: k = 50 gives about 0.22. The curve d * d * (3 - 2d) is flat at both ends, so
// neighbouring lattice cells join without creases. The four weights add up to 1, which keeps v
// within 0 to 1 for the square root; v = 0.25 mixes the colours half and half.
char const water_shader[] = R"GLSL(
[vert.glsl]
#version 120

attribute vec2 in_Position;
uniform float u_Time;

varying vec2 pass_Position;
varying vec3 pass_Rotated;
varying vec3 water[4];
varying vec3 fire[4];

float mod289(float x)
{
    return x - floor(x * (1.0 / 289.0)) * 289.0;
}

void main(void)
{
    // A fixed rotation keeps the noise lattice from lining up with the screen.
    mat3 r = mat3(0.36, 0.48, -0.8, -0.8, 0.60, 0.0, 0.48, 0.64, 0.60);

    vec3 p = r * vec3(in_Position * vec2(16.0, 9.0), 0.0);
    vec3 d = r * vec3(0.0, 0.0, u_Time * 2.0);
    water[0] = p / 2.0 + d;
    water[1] = p / 4.0 + d;
    water[2] = p / 8.0 + d;
    water[3] = p / 16.0 + d;

    vec3 f = p * 16.0 + r[1] * mod289(u_Time) * 128.0;
    fire[0] = f / 2.0;
    fire[1] = f / 4.0;
    fire[2] = f / 8.0;
    fire[3] = f / 16.0;

    pass_Rotated = r * vec3(in_Position, 0.0);
    pass_Position = in_Position;
    gl_Position = vec4(in_Position, 0.0, 1.0);
}

[frag.glsl]
#version 120
#if defined GL_ES
precision highp float;
#endif

uniform vec4 u_Color1;
uniform vec4 u_Color2;

varying vec2 pass_Position;
varying vec3 water[4];

vec4 mod289(vec4 x)
{
    return x - floor(x * (1.0 / 289.0)) * 289.0;
}

vec4 perm(vec4 x)
{
    return mod289((x * 34.0 + 1.0) * x);
}

float noise3d(vec3 p)
{
    vec3 a = floor(p);
    vec3 d = p - a;
    d = d * d * (3.0 - 2.0 * d);

    vec4 b = a.xxyy + vec4(0.0, 1.0, 0.0, 1.0);
    vec4 k1 = perm(b.xyxy);
    vec4 k2 = perm(k1.xyxy + b.zzww);

    vec4 c = k2 + a.zzzz;
    vec4 k3 = perm(c);
    vec4 k4 = perm(c + 1.0);

    vec4 o1 = fract(k3 * (1.0 / 41.0));
    vec4 o2 = fract(k4 * (1.0 / 41.0));

    vec4 o3 = o2 * d.z + o1 * (1.0 - d.z);
    vec2 o4 = o3.yw * d.x + o3.xz * (1.0 - d.x);

    return o4.y * d.y + o4.x * (1.0 - d.y);
}

void main(void)
{
    vec4 n = vec4(noise3d(water[0]), noise3d(water[1]),
                  noise3d(water[2]), noise3d(water[3]));
    float v = dot(abs(2.0 * n - 1.0), vec4(0.5, 0.25, 0.125, 0.125));
    gl_FragColor = mix(u_Color1, u_Color2, sqrt(v));
}
)GLSL";

} // namespace orvanis
