// Lesson 7: drawing into a frame buffer, then a full-window effect.
//
// A Framebuffer is an off-screen target: a colour texture and a depth
// buffer. Everything drawn between Bind and Unbind lands in its texture,
// at its own size. Here a turning mesh is drawn into a small 160 x 90
// target, and a shader of our own draws that texture over the whole window
// as large pixels with scan lines.
//
// Shaders are one text of named sections: "[vert.glsl]" starts the vertex
// program, "[frag.glsl]" the fragment program. Shader::Create compiles and
// caches them (and rewrites GLSL 1.30 for drivers that only take 1.20).
//
// Render state changed through a RenderContext goes back to what it was
// when the context goes out of scope, so one draw cannot leak its depth
// test or clear colour into the next.
#include <GL/glew.h>
#include <cstring>

#include "application.h"
#include "camera.h"
#include "easymesh/easymesh.h"
#include "entity.h"
#include "gpu/framebuffer.h"
#include "gpu/rendercontext.h"
#include "gpu/shader.h"
#include "gpu/vertexbuffer.h"
#include "gpu/video.h"
#include "light.h"
#include "scene.h"
#include "snapshot.h"
#include "ticker.h"

using namespace ruk;

constexpr int Width = 640, Height = 360;
ivec2 const Low(160, 90);

char const effect_shader[] = R"GLSL(
[vert.glsl]
#version 130

in vec2 in_Position;
out vec2 pass_TexCoord;

void main()
{
    pass_TexCoord = in_Position * 0.5 + 0.5;
    gl_Position = vec4(in_Position, 0.0, 1.0);
}

[frag.glsl]
#version 130

uniform sampler2D u_Texture;
uniform vec2 u_Low;    // the target's size in pixels
uniform float u_Time;

in vec2 pass_TexCoord;

void main()
{
    // Nearest texel of the small target: large square pixels.
    vec2 texel = (floor(pass_TexCoord * u_Low) + 0.5) / u_Low;
    // texture2D, not texture: the program must also run rewritten to GLSL 1.20.
    vec3 color = texture2D(u_Texture, texel).rgb;
    // The bottom row of window pixels of every big pixel goes dark.
    float row = fract(pass_TexCoord.y * u_Low.y);
    color *= row < 0.25 ? 0.35 : 1.0;
    // A slow shimmer of the green channel, to show the time uniform.
    color.g *= 0.9 + 0.1 * sin(u_Time * 3.0 + pass_TexCoord.x * 10.0);
    gl_FragColor = vec4(color, 1.0);
}
)GLSL";

class RetroScreen : public Entity
{
public:
    RetroScreen()
    {
        m_mesh.Compile("sc#e85 [acg 12 2 1 1 4 4 3 3 0.1 0 ry 10] sc#6bd [asph2 2.4 ty 1.6]");
        m_camera = new Camera;
        m_camera->SetProjection(mat4::perspective(45.0f, Low.x, Low.y, 0.1f, 100.0f));
        m_camera->SetView(mat4::lookat(vec3(0, 9, 11), vec3(0, 0, 0), vec3(0, 1, 0)));
        m_light = new Light;
        m_light->m_position = normalize(vec3(0.3f, -0.8f, -0.5f));
        m_light->m_color = vec4(1, 1, 1, 1);
        Ticker::Ref(m_camera);
        Ticker::Ref(m_light);
    }

    ~RetroScreen() override
    {
        Ticker::Unref(m_camera);
        Ticker::Unref(m_light);
        // On the game thread: a vertex buffer hands its OpenGL name to the
        // main thread's next frame to delete.
        delete m_quad;
        delete m_quad_layout;
        // Only the handle: a target's GPU side lives until the process ends.
        delete m_target;
    }

    char const *Name() override { return "<retro screen>"; }

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        m_time += seconds;
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        if (!m_target)
            SetUpGpu();

        // 1. The scene into the small target.
        m_target->Bind();
        {
            RenderContext context;
            context.SetClearColor(vec4(0.05f, 0.05f, 0.15f, 1.0f));
            context.SetClearDepth(1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Scene &scene = *Scene::GetDefault();
            scene.PushCamera(m_camera);
            m_mesh.Render(mat4::rotate(m_time * 45.0f, 0, 1, 0));
            scene.PopCamera(m_camera);
        }
        m_target->Unbind();

        // 2. The target's texture over the whole window, through the
        // effect. No depth test: the quad covers everything.
        RenderContext context;
        context.SetDepthFunc(DepthFunc::Disabled);
        m_effect->Bind();
        Video::SetTexture(0, m_target->GetTexture());
        m_effect->SetUniform(m_texture, 0);
        m_effect->SetUniform(m_low, vec2((float)Low.x, (float)Low.y));
        m_effect->SetUniform(m_time_uniform, m_time);
        m_quad_layout->SetStream(m_quad, m_position);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        m_quad_layout->Unbind();
        Video::SetTexture(0, 0);
        m_effect->Unbind();
    }

private:
    // GPU objects are made on the main thread, in the first draw tick.
    // Frame buffers and shaders live until the process ends.
    void SetUpGpu()
    {
        m_mesh.ConvertForGpu();
        // 8-bit RGBA.
        m_target = new Framebuffer(
            Low, FramebufferFormat(FramebufferFormat::RGBA + FramebufferFormat::Unorm8));
        m_effect = Shader::Create(effect_shader);
        m_position = m_effect->GetAttribLocation("in_Position", VertexUsage::Position, 0);
        m_texture = m_effect->GetUniformLocation("u_Texture");
        m_low = m_effect->GetUniformLocation("u_Low");
        m_time_uniform = m_effect->GetUniformLocation("u_Time");

        // Two triangles over the clip square, as 2D positions.
        vec2 const corners[6] = { vec2(-1, -1), vec2(1, -1), vec2(1, 1),
                                  vec2(-1, -1), vec2(1, 1),  vec2(-1, 1) };
        m_quad_layout = new VertexDeclaration(VertexStream<vec2>(VertexUsage::Position));
        m_quad = new VertexBuffer((int)sizeof(corners));
        memcpy(m_quad->Lock(), corners, sizeof(corners));
        m_quad->Unlock();
    }

    EasyMesh m_mesh;
    Camera *m_camera;
    Light *m_light;
    float m_time = 0.0f;
    Framebuffer *m_target = nullptr;
    Shader *m_effect = nullptr;
    ShaderAttrib m_position;
    ShaderUniform m_texture, m_low, m_time_uniform;
    VertexDeclaration *m_quad_layout = nullptr;
    VertexBuffer *m_quad = nullptr;
};

int main(int argc, char **argv)
{
    if (!SetupSnapshot(argc, argv))
        return 2;
    Application app(Width, Height);
    new RetroScreen;
    app.Run();
    return SnapshotFailed() ? 1 : 0;
}
