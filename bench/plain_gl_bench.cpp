// What the show's kinds of draws cost on this OpenGL driver without the
// engine: a plain SDL + OpenGL program (GLM for the matrices) timing whole
// frames, swap included, at the show's 1280 x 720:
//   PalettePass  a full-window pass matching each cell's colour against 16
//                palette colours (the kind of work of the demo's glyph pass)
//   Tori/121     121 lit tori of 800 triangles into a 512 x 256 target with
//                depth, one draw each, as the cog field lays out its cogs
//   Tori/1024    the 1024 tori of the torus wall, all drawn (no culling)
// The figures say how far the engine's frames are from what the driver
// needs for such draws (docs/performance.md).
//
// Needs an X display (run under xvfb-run); without one it prints why and
// measures nothing.

#include <benchmark/benchmark.h>

#if __has_include(<glm/glm.hpp>)
#include <GL/glew.h>
#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace
{

int const width = 1280, height = 720;
int const target_width = 512, target_height = 256;

char const quad_vert[] = R"(#version 120
attribute vec2 in_Position;
varying vec2 pass_Position;
void main()
{
    pass_Position = in_Position;
    gl_Position = vec4(in_Position, 0.0, 1.0);
}
)";

// Each of 120 x 40 cells takes a colour from the target, adds noise and
// keeps the nearest and second-nearest of 16 palette colours.
char const palette_frag[] = R"(#version 120
uniform sampler2D in_Texture;
uniform float in_Random;
varying vec2 pass_Position;
void main()
{
    vec2 res = vec2(120.0, 40.0);
    vec2 uv = pass_Position * 0.5 + 0.5;
    vec2 g = fract(uv * res);
    uv = floor(uv * res) / res;
    float n = fract(sin(dot(uv, vec2(93.0294, 29.0329))) * 2529.309 + in_Random);
    vec3 color = texture2D(in_Texture, uv).xyz * 1.1 + 0.2 * (n - 0.5);
    vec3 best = vec3(0.0), second = vec3(0.0);
    float best_d = 1000.0, second_d = 1000.0;
    for (int i = 0; i < 16; i++)
    {
        float k = float(i);
        vec3 c = vec3(mod(k, 2.0), mod(floor(k / 2.0), 2.0), floor(k / 4.0) / 3.0);
        vec3 delta = c - color;
        float d = dot(delta, delta);
        if (d < best_d)
        {
            second = best;
            second_d = best_d;
            best = c;
            best_d = d;
        }
        else if (d < second_d)
        {
            second = c;
            second_d = d;
        }
    }
    float s = 2.0 * best_d / (best_d + second_d);
    gl_FragColor = vec4(mix(best, second, step(s, g.x * g.y)), 1.0);
}
)";

char const torus_vert[] = R"(#version 120
attribute vec3 in_Vertex;
attribute vec3 in_Normal;
attribute vec4 in_Color;
uniform mat4 in_ModelView;
uniform mat4 in_Proj;
uniform mat3 in_NormalMat;
varying vec4 pass_Vertex;
varying vec3 pass_TNormal;
varying vec4 pass_Color;
void main()
{
    vec4 vertex = in_ModelView * vec4(in_Vertex, 1.0);
    pass_Vertex = vertex;
    pass_TNormal = normalize(in_NormalMat * in_Normal);
    pass_Color = in_Color;
    gl_Position = in_Proj * vertex;
}
)";

// A directional and a point light, diffuse and specular.
char const torus_frag[] = R"(#version 120
uniform vec4 u_Lights[4];
varying vec4 pass_Vertex;
varying vec3 pass_TNormal;
varying vec4 pass_Color;
void main()
{
    vec3 v = normalize(-pass_Vertex.xyz);
    vec3 N = pass_TNormal;
    vec3 light = vec3(0.1);
    for (int i = 0; i < 2; i++)
    {
        vec4 pos = u_Lights[2 * i];
        vec3 s = pos.w > 0.0 ? normalize(pos.xyz - pass_Vertex.xyz) : normalize(-pos.xyz);
        vec3 r = reflect(-s, N);
        float sdotn = max(dot(s, N), 0.0);
        light += u_Lights[2 * i + 1].xyz * sdotn;
        if (sdotn > 0.0)
            light += u_Lights[2 * i + 1].xyz * vec3(0.8, 0.75, 0.4) * pow(max(dot(r, v), 0.0), 60.0);
    }
    gl_FragColor = pass_Color * vec4(light, 1.0);
}
)";

GLuint Program(char const *vert, char const *frag)
{
    GLuint program = glCreateProgram();
    for (auto [type, text] : { std::pair<GLenum, char const *>{ GL_VERTEX_SHADER, vert },
                               std::pair<GLenum, char const *>{ GL_FRAGMENT_SHADER, frag } })
    {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char log[4096];
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            fprintf(stderr, "plain_gl_bench: shader: %s\n", log);
        }
        glAttachShader(program, shader);
    }
    glBindAttribLocation(program, 0, "in_Position");
    glBindAttribLocation(program, 0, "in_Vertex");
    glBindAttribLocation(program, 1, "in_Normal");
    glBindAttribLocation(program, 2, "in_Color");
    glLinkProgram(program);
    return program;
}

struct Vertex
{
    float position[3], normal[3];
    unsigned char color[4];
};

struct World
{
    GLuint target = 0, target_texture = 0, target_depth = 0;
    GLuint quad = 0, palette = 0;
    GLuint torus_vbo = 0, torus_ibo = 0, torus = 0;
    GLsizei torus_indices = 0;
};

World *g_world = nullptr;
bool g_tried = false;

// A torus of 20 x 20 quads (800 triangles), radii 5 and 2, as the show's.
void MakeTorus(World &w)
{
    int const n = 20;
    std::vector<Vertex> vertices;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
        {
            float a = 6.2831853f * (float)i / n, b = 6.2831853f * (float)j / n;
            glm::vec3 centre(5.f * std::cos(a), 0.f, 5.f * std::sin(a));
            glm::vec3 normal(std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b));
            glm::vec3 p = centre + 2.f * normal;
            vertices.push_back(
                { { p.x, p.y, p.z }, { normal.x, normal.y, normal.z }, { 255, 204, 119, 255 } });
        }
    std::vector<unsigned short> indices;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            unsigned short a = (unsigned short)(i * (n + 1) + j), b = (unsigned short)(a + n + 1);
            for (unsigned short k : { a, b, (unsigned short)(a + 1), (unsigned short)(a + 1), b,
                                      (unsigned short)(b + 1) })
                indices.push_back(k);
        }
    glGenBuffers(1, &w.torus_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, w.torus_vbo);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &w.torus_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.torus_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    w.torus_indices = (GLsizei)indices.size();
}

World *GetWorld()
{
    if (g_tried)
        return g_world;
    g_tried = true;
    char const *display = getenv("DISPLAY");
    if (!display || !*display || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
    {
        fprintf(stderr, "plain_gl_bench: no display, nothing measured (run under xvfb-run)\n");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL) || glewInit() != GLEW_OK)
    {
        fprintf(stderr, "plain_gl_bench: cannot open an OpenGL window: %s\n", SDL_GetError());
        return nullptr;
    }
    atexit(SDL_Quit);

    World *w = new World;
    glGenTextures(1, &w->target_texture);
    glBindTexture(GL_TEXTURE_2D, w->target_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target_width, target_height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &w->target_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, w->target_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, target_width, target_height);
    glGenFramebuffers(1, &w->target);
    glBindFramebuffer(GL_FRAMEBUFFER, w->target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, w->target_texture,
                           0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              w->target_depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    float const corners[] = { 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1 };
    glGenBuffers(1, &w->quad);
    glBindBuffer(GL_ARRAY_BUFFER, w->quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    w->palette = Program(quad_vert, palette_frag);
    w->torus = Program(torus_vert, torus_frag);
    MakeTorus(*w);
    g_world = w;
    return w;
}

void PaletteFrame(World &w, int frame)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(w.palette);
    glBindTexture(GL_TEXTURE_2D, w.target_texture);
    glUniform1i(glGetUniformLocation(w.palette, "in_Texture"), 0);
    glUniform1f(glGetUniformLocation(w.palette, "in_Random"), (float)(frame % 97) * 0.01f);
    glBindBuffer(GL_ARRAY_BUFFER, w.quad);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisableVertexAttribArray(0);
    SDL_GL_SwapBuffers();
}

void ToriFrame(World &w, int count, float t)
{
    glBindFramebuffer(GL_FRAMEBUFFER, w.target);
    glViewport(0, 0, target_width, target_height);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);

    bool const wall = count > 121;
    glm::vec3 const eye = wall ? glm::vec3(-15.f, 10.f, 0.f) : glm::vec3(-10.f, 15.f, 0.f);
    glm::mat4 const view = glm::lookAt(eye, glm::vec3(0.f), glm::vec3(0.f, 1.f, 0.f));
    glm::mat4 const proj = glm::perspective(glm::radians(30.f), 1024.f / 576.f, 0.1f, 1000.f);
    glUseProgram(w.torus);
    glm::vec4 const lights[4] = { glm::vec4(0.2f, 0.2f, 0.f, 0.f), glm::vec4(0.5f, 0.5f, 0.5f, 1.f),
                                  view * glm::vec4(-15.f, 15.f, 15.f, 1.f),
                                  glm::vec4(1.f, 1.f, 0.4f, 1.f) };
    glUniform4fv(glGetUniformLocation(w.torus, "u_Lights"), 4, glm::value_ptr(lights[0]));
    glUniformMatrix4fv(glGetUniformLocation(w.torus, "in_Proj"), 1, GL_FALSE, glm::value_ptr(proj));
    GLint const modelview_at = glGetUniformLocation(w.torus, "in_ModelView");
    GLint const normal_at = glGetUniformLocation(w.torus, "in_NormalMat");

    glBindBuffer(GL_ARRAY_BUFFER, w.torus_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, w.torus_ibo);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          (void *)offsetof(Vertex, position));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          (void *)offsetof(Vertex, normal));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          (void *)offsetof(Vertex, color));
    glm::mat4 const spin =
        glm::rotate(glm::mat4(1.f), glm::radians(100.f * t), glm::vec3(0.f, 1.f, 0.f));
    for (int n = 0; n < count; ++n)
    {
        glm::mat4 model;
        if (wall)
            model = glm::translate(glm::mat4(1.f), glm::vec3(40.f, ((n >> 5) - 15.5f) * 6.f,
                                                             ((n & 31) - 15.5f) * 6.f)) *
                    glm::rotate(glm::mat4(1.f), glm::radians(90.f), glm::vec3(0.f, 0.f, 1.f));
        else
            model = spin *
                    glm::translate(glm::mat4(1.f),
                                   glm::vec3(4.f * (n % 11) - 20.f, 0.f, 4.f * (n / 11) - 20.f)) *
                    glm::scale(glm::mat4(1.f), glm::vec3(0.4f));
        glm::mat4 const modelview = view * model;
        glm::mat3 const normal = glm::transpose(glm::inverse(glm::mat3(modelview)));
        glUniformMatrix4fv(modelview_at, 1, GL_FALSE, glm::value_ptr(modelview));
        glUniformMatrix3fv(normal_at, 1, GL_FALSE, glm::value_ptr(normal));
        glDrawElements(GL_TRIANGLES, w.torus_indices, GL_UNSIGNED_SHORT, nullptr);
    }
    for (GLuint a = 0; a < 3; ++a)
        glDisableVertexAttribArray(a);
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, w.target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, target_width, target_height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapBuffers();
}

void BM_PalettePass(benchmark::State &state)
{
    World *w = GetWorld();
    if (!w)
    {
        state.SkipWithError("no display");
        return;
    }
    int frame = 0;
    for (auto _ : state)
        PaletteFrame(*w, frame++);
    state.counters["fps"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PalettePass)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Tori(benchmark::State &state)
{
    World *w = GetWorld();
    if (!w)
    {
        state.SkipWithError("no display");
        return;
    }
    float t = 0.f;
    for (auto _ : state)
    {
        ToriFrame(*w, (int)state.range(0), t);
        t += 1.f / 30.f;
    }
    state.counters["fps"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tori)->Arg(121)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
#endif
