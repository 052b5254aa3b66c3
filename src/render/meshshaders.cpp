// The built-in mesh programs of DefaultShaderData, one text per render mode
// in the shader source format. The GLSL stages are what this back end
// compiles; the HLSL stages are kept for a Direct3D back end and ignored
// here.

#include "render/default_shader_data.h"
#include "ruk/base/assert.h"
#include "ruk/base/string.h"

namespace ruk
{

namespace
{

// --- GLSL vertex stages ---------------------------------------------------

char const vert_decls[] = R"(#version 120

attribute vec3 in_Vertex;
attribute vec3 in_Normal;
attribute vec4 in_Color;

uniform mat4 in_ModelView;
uniform mat4 in_View;
uniform mat4 in_Proj;
uniform mat3 in_NormalMat;

varying vec4 pass_Vertex;
varying vec3 pass_TNormal;
varying vec4 pass_Color;
)";

// normal and color are the GLSL expressions of the normal and of the
// colour handed to the fragment stage; extra adds statements.
String VertMain(char const *normal, char const *color, char const *extra)
{
    return String(R"(
void main(void)
{
    vec4 vertex = in_ModelView * vec4(in_Vertex, 1.0);
    vec3 tnorm = )") +
           normal + R"(;

    pass_Vertex = vertex;
    pass_TNormal = tnorm;
    pass_Color = )" +
           color + R"(;
)" + extra +
           R"(
    gl_Position = in_Proj * vertex;
}
)";
}

char const normal_view[] = "normalize(in_NormalMat * in_Normal)";
char const normal_model[] = "normalize(in_Normal)";

// --- GLSL fragment stages -------------------------------------------------

char const frag_decls[] = R"(#version 120

#if defined GL_ES
precision highp float;
#endif

uniform float in_Damage;
uniform mat4 in_View;
uniform mat4 in_Inv_View;

uniform vec4 u_Lights[8 * 2];

varying vec4 pass_Vertex;
varying vec3 pass_TNormal;
varying vec4 pass_Color;
)";

// Ambient plus, for each of eight lights, diffuse and specular terms.
// A light is a position (w > 0: point light, no attenuation, given in
// world space) or a direction the light travels (w = 0), then a colour.
// loop is the head of the loop over the lights; it defines i.
String LightingText(char const *loop)
{
    return String(R"(
vec3 lighting(void)
{
    /* Material */
    vec3 specular_reflect = vec3(0.8, 0.75, 0.4);
    float specular_power = 60.0;

    /* World */
    vec3 ambient = vec3(0.1, 0.1, 0.1);
    vec3 diffuse = vec3(0.0, 0.0, 0.0);
    vec3 specular = vec3(0.0, 0.0, 0.0);

    vec3 v = normalize(-pass_Vertex.xyz);
    vec3 N = pass_TNormal;
)") + loop +
           R"(
        vec4 pos = u_Lights[i * 2];
        vec4 color = u_Lights[i * 2 + 1];
        vec3 s, r;

        if (pos.w > 0.0)
        {
            s = normalize((in_View * pos).xyz - pass_Vertex.xyz);
            r = reflect(-s, N);
        }
        else
        {
            s = normalize(-pos.xyz);
            r = reflect(s, N);
        }

        float sdotn = max(dot(s, N), 0.0);
        diffuse += color.xyz * sdotn;
        if (sdotn > 0.0)
            specular += color.xyz * specular_reflect
                      * pow(max(dot(r, v), 0.0), specular_power);
    }

    return ambient + diffuse + specular;
}
)";
}

// The lighting of every light slot, or, bounded, of the slots before
// u_LightSlots: the same loop, left once the slots that add light are done.
// (The loop must stay this one loop: one unrolled over fewer slots is
// compiled to other roundings.)
String FragLighting(bool bounded)
{
    if (!bounded)
        return LightingText("\n    for (int i = 0; i < 8; i++)\n    {");
    return String("\nuniform int u_LightSlots;\n") +
           LightingText("\n    for (int i = 0; i < 8; i++)\n    {\n"
                        "        if (i >= u_LightSlots)\n"
                        "            break;");
}

// --- HLSL stages (Direct3D back end) --------------------------------------

String HlslVert(char const *normal, char const *color)
{
    return String(R"(
void main(float3 in_Vertex : POSITION,
          float3 in_Normal : NORMAL,
          float4 in_Color : COLOR,
          float2 in_TexCoord : TEXCOORD0,
          uniform float4x4 in_ModelView,
          uniform float4x4 in_Proj,
          uniform float3x3 in_NormalMat,
          out float4 out_Position : POSITION,
          out float4 pass_Vertex : TEXCOORD0,
          out float3 pass_TNormal : TEXCOORD1,
          out float4 pass_Color : COLOR,
          out float2 pass_TexCoord : TEXCOORD2)
{
    float4 vertex = mul(in_ModelView, float4(in_Vertex, 1.0));
    pass_Vertex = vertex;
    pass_TNormal = )") +
           normal + R"(;
    pass_Color = )" +
           color + R"(;
    pass_TexCoord = in_TexCoord;
    out_Position = mul(in_Proj, vertex);
}
)";
}

String HlslFrag(char const *body)
{
    return String(R"(
void main(float4 pass_Vertex : TEXCOORD0,
          float3 pass_TNormal : TEXCOORD1,
          float4 pass_Color : COLOR,
          float2 pass_TexCoord : TEXCOORD2,
          uniform float in_Damage,
          uniform float4x4 in_View,
          uniform float4 u_Lights[8 * 2],
          out float4 out_FragColor : COLOR)
{
    float3 N = pass_TNormal;
    float3 v = normalize(-pass_Vertex.xyz);
    float3 diffuse = float3(0.0, 0.0, 0.0);
    float3 specular = float3(0.0, 0.0, 0.0);
    for (int i = 0; i < 8; i++)
    {
        float4 pos = u_Lights[i * 2];
        float4 color = u_Lights[i * 2 + 1];
        float3 s = pos.w > 0.0 ? normalize(mul(in_View, pos).xyz - pass_Vertex.xyz)
                               : normalize(-pos.xyz);
        float3 r = pos.w > 0.0 ? reflect(-s, N) : reflect(s, N);
        float sdotn = max(dot(s, N), 0.0);
        diffuse += color.xyz * sdotn;
        if (sdotn > 0.0)
            specular += color.xyz * float3(0.8, 0.75, 0.4) * pow(max(dot(r, v), 0.0), 60.0);
    }
    float3 light = float3(0.1, 0.1, 0.1) + diffuse + specular;
)") + body +
           R"(
}
)";
}

char const hlsl_normal_view[] = "normalize(mul(in_NormalMat, in_Normal))";
char const hlsl_normal_model[] = "normalize(in_Normal)";

// --- The five programs ----------------------------------------------------

String Program(String const &vert, String const &frag, String const &hlsl_vert,
               String const &hlsl_frag)
{
    return String("[vert.glsl]\n") + vert + "\n[frag.glsl]\n" + frag + "\n[vert.hlsl]\n" +
           hlsl_vert + "\n[frag.hlsl]\n" + hlsl_frag;
}

String BuildText(int mode, bool bounded_lights)
{
    switch (mode)
    {
    case 0: // lit vertex colour; damage blends the colour towards white
        return Program(String(vert_decls) + VertMain(normal_view, "in_Color", ""),
                       String(frag_decls) + FragLighting(bounded_lights) + R"(
void main(void)
{
    vec4 real_color = mix(pass_Color, vec4(1.2, 1.2, 1.2, 1.0), in_Damage);
    gl_FragColor = real_color * vec4(lighting(), 1.0);
}
)",
                       HlslVert(hlsl_normal_view, "in_Color"),
                       HlslFrag("    out_FragColor = lerp(pass_Color, float4(1.2, 1.2, 1.2, 1.0),"
                                " in_Damage) * float4(light, 1.0);"));

    case 1: // the vertex colour as it is
        // The normal term is 1 for any normal; it keeps in_Normal in use so
        // that the program has every attribute the mesh binds.
        return Program(
            String(vert_decls) + VertMain(normal_view, "in_Color", ""), String(frag_decls) + R"(
void main(void)
{
    gl_FragColor = pass_Color * length(normalize(pass_TNormal));
}
)",
            HlslVert(hlsl_normal_view, "in_Color"),
            HlslFrag("    out_FragColor = pass_Color * length(normalize(pass_TNormal));"));

    case 2: // lit white; only the vertex alpha is kept
        return Program(String(vert_decls) +
                           VertMain(normal_view, "vec4(1.0, 1.0, 1.0, in_Color.w)", ""),
                       String(frag_decls) + FragLighting(bounded_lights) + R"(
void main(void)
{
    gl_FragColor = pass_Color * vec4(lighting(), 1.0);
}
)",
                       HlslVert(hlsl_normal_view, "float4(1.0, 1.0, 1.0, in_Color.w)"),
                       HlslFrag("    out_FragColor = pass_Color * float4(light, 1.0);"));

    case 3: // each direction of the model-space normal has its colour:
            // +x red, -x cyan, +y green, -y magenta, +z blue, -z yellow
        return Program(String(vert_decls) + VertMain(normal_model, "in_Color", ""),
                       String(frag_decls) + R"(
void main(void)
{
    vec3 N = pass_TNormal;
    vec3 real_color = abs(N.x) * (N.x < 0.0 ? vec3(0.0, 1.0, 1.0) : vec3(1.0, 0.0, 0.0))
                    + abs(N.y) * (N.y < 0.0 ? vec3(1.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0))
                    + abs(N.z) * (N.z < 0.0 ? vec3(1.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0));
    gl_FragColor = vec4(real_color, pass_Color.w);
}
)",
                       HlslVert(hlsl_normal_model, "in_Color"), HlslFrag(R"(    float3 real_color
        = abs(N.x) * (N.x < 0.0 ? float3(0.0, 1.0, 1.0) : float3(1.0, 0.0, 0.0))
        + abs(N.y) * (N.y < 0.0 ? float3(1.0, 0.0, 1.0) : float3(0.0, 1.0, 0.0))
        + abs(N.z) * (N.z < 0.0 ? float3(1.0, 1.0, 0.0) : float3(0.0, 0.0, 1.0));
    out_FragColor = float4(real_color, pass_Color.w);)"));

    default: // 4: the first texture pair, wrapped, as red and blue
        // The length factors are 1 for any non-zero input; they keep every
        // attribute in use.
        return Program(String(vert_decls) + R"(
attribute vec2 in_TexCoord;
varying vec2 pass_TexCoord;
)" + VertMain(normal_view, "in_Color", "    pass_TexCoord = in_TexCoord;\n"),
                       String(frag_decls) + R"(
varying vec2 pass_TexCoord;

void main(void)
{
    vec4 real_color = vec4(mod(pass_TexCoord.x, 1.0), 0.1, mod(pass_TexCoord.y, 1.0), 1.0);
    gl_FragColor = real_color * length(normalize(pass_TexCoord))
                 * length(normalize(pass_Color.xyz)) * length(normalize(pass_TNormal));
}
)",
                       HlslVert(hlsl_normal_view, "in_Color"),
                       HlslFrag("    out_FragColor = float4(fmod(pass_TexCoord.x, 1.0), 0.1,"
                                " fmod(pass_TexCoord.y, 1.0), 1.0);"));
    }
}

} // namespace

// Built on first use and kept for the whole run (main thread only, like
// every shader).
char const *DefaultShaderData::ProgramText(int mode, bool bounded_lights)
{
    ASSERT(mode >= 0 && mode < ModeCount, "no default mesh program for render mode %d", mode);
    bounded_lights = bounded_lights && IsLit(mode);
    static String *texts[ModeCount][2] = {};
    String *&text = texts[mode][bounded_lights];
    if (!text)
        text = new String(BuildText(mode, bounded_lights));
    return text->C();
}

} // namespace ruk
