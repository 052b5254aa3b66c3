/*
 * Collects tiles and lines during a frame and draws them with two small built-in shader programs.
 * AddTile and AddLine only append to queues; RenderFrame sets the depth, blend and alpha state,
 * then draws tiles before lines, each pass emptying its own queue so that nothing is drawn twice.
 * Both passes take their matrices from the top of the camera stack. The static Reset and Render
 * forward to the default scene, and Reset starts a frame by dropping the last one's lights and
 * tile buffers. Changes to cameras or lights take a new generation number from a counter shared by
 * all scenes.
 */
#include "scene.h"

#include <GL/glew.h>
#include <cstdint>
#include <cstdlib>

#include "camera.h"
#include "gpu/deferred_release.h"
#include "gpu/rendercontext.h"
#include "gpu/shader.h"
#include "gpu/vertexbuffer.h"
#include "gpu/video.h"
#include "platform/gl_profile.h"
#include "ruk/base/assert.h"
#include "ruk/base/matrix.h"
#include "ticker.h"
#include "tileset.h"

namespace ruk
{

namespace
{

// One string holds both stages in GLSL and in HLSL, under bracketed section names. RenderTiles
// looks up the attributes and uniforms by name, so a rename here must be made there and in both
// languages.
char const tile_program[] = "[vert.glsl]\n"
                            "#version 130\n"
                            "\n"
                            "in vec3 in_Position;\n"
                            "in vec2 in_TexCoord;\n"
                            "uniform mat4 proj_matrix;\n"
                            "uniform mat4 view_matrix;\n"
                            "uniform mat4 model_matrix;\n"
                            "out vec2 pass_TexCoord;\n"
                            "\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = proj_matrix * view_matrix * model_matrix\n"
                            "                * vec4(in_Position, 1.0);\n"
                            "    pass_TexCoord = in_TexCoord;\n"
                            "}\n"
                            "\n"
                            "[frag.glsl]\n"
                            "#version 130\n"
                            "\n"
                            "#if defined GL_ES\n"
                            "precision mediump float;\n"
                            "#endif\n"
                            "\n"
                            "uniform sampler2D in_Texture;\n"
                            "uniform vec2 in_TexSize;\n"
                            "in vec2 pass_TexCoord;\n"
                            "\n"
                            "#if defined GL_ES\n"
                            "// No fixed-function alpha test: the scene's, done here.\n"
                            "uniform float in_AlphaMin;\n"
                            "#endif\n"
                            "\n"
                            "void main()\n"
                            "{\n"
                            "    vec4 col = texture2D(in_Texture, pass_TexCoord);\n"
                            "#if defined GL_ES\n"
                            "    if (col.a < in_AlphaMin)\n"
                            "        discard;\n"
                            "#endif\n"
                            "    gl_FragColor = col;\n"
                            "}\n"
                            "\n"
                            "[vert.hlsl]\n"
                            "void main(float3 in_Position : POSITION,\n"
                            "          float2 in_TexCoord : TEXCOORD0,\n"
                            "          uniform float4x4 proj_matrix,\n"
                            "          uniform float4x4 view_matrix,\n"
                            "          uniform float4x4 model_matrix,\n"
                            "          out float2 pass_TexCoord : TEXCOORD0,\n"
                            "          out float4 out_Position : POSITION)\n"
                            "{\n"
                            "    out_Position = mul(proj_matrix, mul(view_matrix, "
                            "mul(model_matrix, float4(in_Position, 1.0))));\n"
                            "    pass_TexCoord = in_TexCoord;\n"
                            "}\n"
                            "\n"
                            "[frag.hlsl]\n"
                            "void main(float2 pass_TexCoord : TEXCOORD0,\n"
                            "          uniform sampler2D in_Texture,\n"
                            "          uniform float2 in_TexSize,\n"
                            "          out float4 out_FragColor : COLOR)\n"
                            "{\n"
                            "    out_FragColor = tex2D(in_Texture, pass_TexCoord);\n"
                            "}\n";

// There is no model matrix: line ends go straight through the view and projection, so AddLine
// takes world coordinates.
char const line_program[] =
    "[vert.glsl]\n"
    "#version 130\n"
    "\n"
    "in vec3 in_Position;\n"
    "in vec4 in_Color;\n"
    "uniform mat4 proj_matrix;\n"
    "uniform mat4 view_matrix;\n"
    "out vec4 pass_Color;\n"
    "\n"
    "void main()\n"
    "{\n"
    "    gl_Position = proj_matrix * view_matrix * vec4(in_Position, 1.0);\n"
    "    pass_Color = in_Color;\n"
    "}\n"
    "\n"
    "[frag.glsl]\n"
    "#version 130\n"
    "\n"
    "#if defined GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "\n"
    "in vec4 pass_Color;\n"
    "\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = pass_Color;\n"
    "}\n"
    "\n"
    "[vert.hlsl]\n"
    "void main(float3 in_Position : POSITION,\n"
    "          float4 in_Color : COLOR,\n"
    "          uniform float4x4 proj_matrix,\n"
    "          uniform float4x4 view_matrix,\n"
    "          out float4 pass_Color : COLOR,\n"
    "          out float4 out_Position : POSITION)\n"
    "{\n"
    "    out_Position = mul(proj_matrix, mul(view_matrix, float4(in_Position, 1.0)));\n"
    "    pass_Color = in_Color;\n"
    "}\n"
    "\n"
    "[frag.hlsl]\n"
    "void main(float4 pass_Color : COLOR,\n"
    "          out float4 out_FragColor : COLOR)\n"
    "{\n"
    "    out_FragColor = pass_Color;\n"
    "}\n";

// A queued tile is a copy of AddTile's arguments. The tile set is held by bare pointer and used
// again in RenderTiles, so it must outlive the queue entry.
struct Tile
{
    TileSet *tileset;
    int32_t unused;
    float x, y, z;
    float sx, sy;
    int32_t id;
    int32_t o;
};

struct Line
{
    vec3 a, b;
    vec4 color;
};

// Sorts by ascending z, so a tile at z 2 is drawn before one at z 5 and the later one blends over
// it. Equal depths compare as 0, and qsort promises no order among those: tiles that must overlap
// in a given order need different z.
int CompareTileDepth(void const *p1, void const *p2)
{
    Tile const *t1 = static_cast<Tile const *>(p1);
    Tile const *t2 = static_cast<Tile const *>(p2);
    return t1->z > t2->z ? 1 : t1->z < t2->z ? -1 : 0;
}

// The process-wide state of the scene, in one record, made on first use and
// never destroyed, written on the main thread by the scenes themselves: the
// first scene made (until it is destroyed), which the Ticker's frame hooks
// reset and render, and the last generation handed out, shared by every
// scene so that generations never repeat across scenes. Each scene's own
// state is its SceneData.
struct SceneState
{
    static SceneState &Get()
    {
        static SceneState *const state = new SceneState;
        return *state;
    }

    Scene *default_scene = nullptr;
    // Touch increments before it assigns, so the first generation is 1 and 0 is never handed out.
    uint64_t last_generation = 0;
};

} // namespace

// One scene's state, on the main thread: the lines and tiles queued for
// the frame, its lights, and the camera stack over the default camera.
struct SceneData
{
    Array<Line> lines;
    // Null until the first RenderLines that has something to draw; tile_shader works the same way.
    Shader *line_shader = nullptr;
    VertexDeclaration *line_decl = nullptr;

    Array<Tile> tiles;
    // Borrowed pointers, dropped at each ResetFrame; the scene neither references nor deletes the
    // lights.
    Array<Light *> lights;
    Shader *tile_shader = nullptr;
    VertexDeclaration *tile_decl = nullptr;
    // Owned here: two buffers for each tile batch, deleted by the next ResetFrame or by the
    // destructor.
    Array<VertexBuffer *> batch_buffers;

    // Set to null once ResetFrame has let the camera go at shutdown.
    Camera *default_camera = nullptr;
    Array<Camera *> camera_stack;
};

Scene::Scene(int width, int height) : m_data(new SceneData())
{
    m_data->default_camera = new Camera();
    // One world unit is one pixel of the given size: at 640 by 480, x runs from 0 to 640 and y
    // from 0 to 480.
    m_data->default_camera->SetProjection(
        mat4::ortho(0.0f, (float)width, 0.0f, (float)height, -1000.0f, 1000.0f));
    PushCamera(m_data->default_camera);

    // Tiles use two streams, positions and texture coordinates in separate buffers; lines use one
    // stream with position and colour interleaved. RenderTiles and RenderLines fill their buffers
    // to match.
    m_data->tile_decl = new VertexDeclaration(VertexStream<vec3>(VertexUsage::Position),
                                              VertexStream<vec2>(VertexUsage::TexCoord));
    m_data->line_decl =
        new VertexDeclaration(VertexStream<vec3, vec4>(VertexUsage::Position, VertexUsage::Color));

    SceneState &scenes = SceneState::Get();
    if (!scenes.default_scene)
        scenes.default_scene = this;
}

Scene::~Scene()
{
    // Without this the static hooks would call into a deleted scene. Another scene still alive is
    // not promoted; the next one constructed becomes the default.
    SceneState &scenes = SceneState::Get();
    if (scenes.default_scene == this)
        scenes.default_scene = nullptr;
    for (VertexBuffer *vb : m_data->batch_buffers)
        delete vb;
    delete m_data->tile_decl;
    delete m_data->line_decl;
    delete m_data;
}

Scene *Scene::GetDefault()
{
    return SceneState::Get().default_scene;
}

void Scene::Reset()
{
    // OpenGL objects released on the game thread since the last frame are
    // deleted here, where the context is current.
    DeleteReleasedObjects();
    // The deletion above runs even when there is no scene; only the frame reset depends on one.
    if (Scene *scene = GetDefault())
        scene->ResetFrame();
}

void Scene::Render()
{
    if (Scene *scene = GetDefault())
        scene->RenderFrame();
}

// Numbers are unique across scenes because the counter is shared: if one scene takes 5 and another
// 6, the first one's next is 7.
void Scene::Touch()
{
    m_generation = ++SceneState::Get().last_generation;
}

// The same camera may be pushed more than once; each entry takes its own reference, which the
// matching PopCamera gives back.
void Scene::PushCamera(Camera *cam)
{
    Touch();
    Ticker::Ref(cam);
    m_data->camera_stack.Push(cam);
}

// Searches from the top down and removes one entry, which need not be the top one. With D, A, B, A
// on the stack, popping A takes index 3 and leaves the A at index 1.
void Scene::PopCamera(Camera *cam)
{
    Touch();
    Array<Camera *> &stack = m_data->camera_stack;
    for (int i = stack.Count(); i--;)
        if (stack[i] == cam)
        {
            Ticker::Unref(cam);
            stack.Remove(i);
            return;
        }
    ASSERT(false, "trying to pop a nonexistent camera from the scene");
}

// Needs a non-empty stack. The constructor's push provides that until ResetFrame releases the
// default camera; the render passes ask for a camera only when something is queued.
Camera *Scene::GetCamera()
{
    return m_data->camera_stack.Last();
}

int Scene::CameraCount() const
{
    return m_data->camera_stack.Count();
}

// Lasts until the next ResetFrame, so a light must be added again each frame and stay alive until
// then.
void Scene::AddLight(Light *light)
{
    Touch();
    m_data->lights.Push(light);
}

Array<Light *> const &Scene::GetLights() const
{
    return m_data->lights;
}

// Does not call Touch, since tiles change neither cameras nor lights. The initialiser is
// positional and must follow the member order of Tile.
void Scene::AddTile(TileSet *tileset, int id, vec3 pos, int o, vec2 scale)
{
    m_data->tiles.Push(Tile{ tileset, 0, pos.x, pos.y, pos.z, scale.x, scale.y, id, o });
}

void Scene::AddLine(vec3 a, vec3 b, vec4 color)
{
    m_data->lines.Push(Line{ a, b, color });
}

int Scene::TileCount() const
{
    return m_data->tiles.Count();
}

int Scene::LineCount() const
{
    return m_data->lines.Count();
}

int Scene::BatchBufferCount() const
{
    return m_data->batch_buffers.Count();
}

void Scene::ResetFrame()
{
    // The default camera is held for as long as anything may draw. Once
    // the program is quitting and it is the last entity alive, it is let
    // go, so shutdown ends without poking it as a leftover.
    if (m_data->default_camera && Ticker::IsQuitting() && Ticker::EntityCount() == 1 &&
        m_data->camera_stack.Count() == 1 && m_data->camera_stack[0] == m_data->default_camera)
    {
        // PopCamera gives back the stack's reference; clearing the pointer then keeps this branch
        // from running again.
        PopCamera(m_data->default_camera);
        m_data->default_camera = nullptr;
    }

    for (VertexBuffer *vb : m_data->batch_buffers)
        delete vb;
    m_data->batch_buffers.Clear();
    m_data->lights.Clear();
    // The light list has just been emptied, so anything derived from the old one must be seen as
    // stale.
    Touch();
}

void Scene::RenderFrame()
{
    RenderContext rc;
    // Accepting equal depth lets a later tile or line show over an earlier one at the same z.
    rc.SetDepthFunc(DepthFunc::LessOrEqual);
    rc.SetBlendFunc(BlendFunc::SrcAlpha, BlendFunc::OneMinusSrcAlpha);
    // RenderTiles reads this setting back through Video to feed the shader's own alpha test.
    rc.SetAlphaFunc(AlphaFunc::GreaterOrEqual, 0.01f);

    // Render runs after each draw group, often with nothing queued; the checks avoid creating
    // empty buffers and asking for a camera.
    if (m_data->tiles.Count())
        RenderTiles();
    if (m_data->lines.Count())
        RenderLines();
}

void Scene::RenderTiles()
{
    FixedTexture2D(true);
    if (!m_data->tile_shader)
        m_data->tile_shader = Shader::Create(tile_program);
    Shader *shader = m_data->tile_shader;

    Array<Tile> &tiles = m_data->tiles;
    // Sorting by depth comes before batching, so tile sets that alternate in depth cost extra
    // draws: A at z 1, B at z 2 and A at z 3 make three batches.
    qsort(tiles.Data(), (size_t)tiles.Count(), sizeof(Tile), CompareTileDepth);

    ShaderAttrib attr_pos = shader->GetAttribLocation("in_Position", VertexUsage::Position, 0);
    ShaderAttrib attr_tex = shader->GetAttribLocation("in_TexCoord", VertexUsage::TexCoord, 0);

    shader->Bind();
    Camera *cam = GetCamera();
    shader->SetUniform(shader->GetUniformLocation("proj_matrix"), cam->GetProjection());
    shader->SetUniform(shader->GetUniformLocation("view_matrix"), cam->GetView());
    // Identity, because BlitTile is given each tile's position and its vertices need no further
    // placing.
    shader->SetUniform(shader->GetUniformLocation("model_matrix"), mat4(1.0f));
    shader->SetUniform(shader->GetUniformLocation("in_Texture"), 0);
    ShaderUniform uni_texsize = shader->GetUniformLocation("in_TexSize");
    // Read by the program only where OpenGL has no alpha test of its own.
    bool alpha_test = Video::GetAlphaFunc() == AlphaFunc::GreaterOrEqual;
    // With a threshold of 0.01 a fully transparent texel is discarded; -1 lies below any alpha, so
    // nothing is.
    shader->SetUniform(shader->GetUniformLocation("in_AlphaMin"),
                       alpha_test ? Video::GetAlphaValue() : -1.0f);

    // One draw call per run of tiles from the same tile set.
    for (int s = 0, e; s < tiles.Count(); s = e)
    {
        // The batch is the half-open range from s to e. For tile sets A, A, B the first pass gives
        // s 0, e 2, n 2 and the second s 2, e 3, n 1.
        TileSet *tileset = tiles[s].tileset;
        for (e = s + 1; e < tiles.Count() && tiles[e].tileset == tileset;)
            ++e;
        int n = e - s;

        // Six vertices per tile: 6 positions of 3 floats are 72 bytes, 6 texture coordinates of 2
        // floats are 48. Three tiles need 216 and 144.
        VertexBuffer *vb_pos = new VertexBuffer(72 * n);
        VertexBuffer *vb_tex = new VertexBuffer(48 * n);
        m_data->batch_buffers.Push(vb_pos);
        m_data->batch_buffers.Push(vb_tex);

        vec3 *positions = static_cast<vec3 *>(vb_pos->Lock());
        vec2 *texcoords = static_cast<vec2 *>(vb_tex->Lock());
        for (int k = s; k < e; ++k)
        {
            Tile const &t = tiles[k];
            // Each tile owns six consecutive vertices in both buffers; the third tile of a batch
            // starts at vertex 12.
            tileset->BlitTile(t.id, vec3(t.x, t.y, t.z), t.o, vec2(t.sx, t.sy),
                              positions + 6 * (k - s), texcoords + 6 * (k - s));
        }
        vb_pos->Unlock();
        vb_tex->Unlock();

        tileset->Bind();
        ivec2 tsize = tileset->GetTextureSize();
        shader->SetUniform(uni_texsize, vec2((float)tsize.x, (float)tsize.y));

        m_data->tile_decl->SetStream(vb_pos, attr_pos);
        m_data->tile_decl->SetStream(vb_tex, attr_tex);
        // The count is in triangles, two per tile, not in vertices.
        m_data->tile_decl->DrawElements(MeshPrimitive::Triangles, 2 * n);
        m_data->tile_decl->Unbind();
    }

    // Render may run again in this frame, and tiles left here would be drawn a second time.
    tiles.Clear();
    Video::SetProgram(0);
    FixedTexture2D(false);
}

void Scene::RenderLines()
{
    if (!m_data->line_shader)
        m_data->line_shader = Shader::Create(line_program);
    Shader *shader = m_data->line_shader;

    Array<Line> &lines = m_data->lines;
    int n = lines.Count();

    // Two vertices per line, each a position followed by the line's colour.
    VertexBuffer *vb = new VertexBuffer(56 * n);
    // The pointer moves 7 floats per vertex, so 14 floats or 56 bytes per line, and ends exactly
    // at the end of the buffer.
    float *v = static_cast<float *>(vb->Lock());
    for (Line const &l : lines)
    {
        vec3 const ends[2] = { l.a, l.b };
        for (vec3 const &p : ends)
        {
            *v++ = p.x, *v++ = p.y, *v++ = p.z;
            *v++ = l.color.x, *v++ = l.color.y, *v++ = l.color.z, *v++ = l.color.w;
        }
    }
    vb->Unlock();

    shader->Bind();
    ShaderAttrib attr_pos = shader->GetAttribLocation("in_Position", VertexUsage::Position, 0);
    ShaderAttrib attr_col = shader->GetAttribLocation("in_Color", VertexUsage::Color, 0);
    Camera *cam = GetCamera();
    shader->SetUniform(shader->GetUniformLocation("proj_matrix"), cam->GetProjection());
    shader->SetUniform(shader->GetUniformLocation("view_matrix"), cam->GetView());

    // Position and colour share this buffer, so both attributes go in one call, in the order
    // line_decl declares them.
    m_data->line_decl->SetStream(vb, attr_pos, attr_col);
    m_data->line_decl->DrawElements(MeshPrimitive::Lines, n);
    m_data->line_decl->Unbind();
    Video::SetProgram(0);

    lines.Clear();
    // Unlike the tile buffers, this one is not kept until the next ResetFrame and does not show in
    // BatchBufferCount.
    delete vb;
}

} // namespace ruk
