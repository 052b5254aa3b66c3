#pragma once

// The GPU side of an EasyMesh: one shader data per render mode, one vertex
// buffer (with its declaration) per distinct usage set among them, and one
// 16-bit index buffer shared by all. Everything is built once, by
// AddGpuData; Render only binds and draws. EasyMesh::ConvertForGpu and
// EasyMesh::Render build and use it; programs rarely touch it.
//
// Threads: build and Render on the main thread (OpenGL). It may be deleted
// on any thread: its buffers are then deleted at the main thread's next
// frame (gpu/deferred_release.h).
//
//   GpuEasyMeshData *gpu = new GpuEasyMeshData;
//   gpu->AddGpuData(new DefaultShaderData(0), mesh);
//   gpu->Render(model);                      // in a draw tick

#include <cstdint>

#include "gpu/shaderdata.h"
#include "gpu/vertexbuffer.h"
#include "ruk/base/array.h"
#include "ruk/base/matrix.h"

namespace ruk
{

class EasyMesh;

class GpuEasyMeshData
{
public:
    struct VertexData
    {
        uint16_t usage_set;
        // Both null for a usage set that no vertex layout fits.
        VertexDeclaration *declaration;
        VertexBuffer *buffer;
    };

    GpuEasyMeshData();
    // Frees the shader datas, declarations and buffers it holds.
    ~GpuEasyMeshData();

    GpuEasyMeshData(GpuEasyMeshData const &) = delete;
    GpuEasyMeshData &operator=(GpuEasyMeshData const &) = delete;

    // Takes ownership of data and puts it in the slot of its render mode,
    // binding its attributes and building the vertex data its usage set
    // needs (and, the first time, the index buffer) from mesh. Usage bits
    // other than Position, Normal, Color, TexCoord and TexCoordExt are not
    // supported and stop the program.
    void AddGpuData(GpuShaderData *data, EasyMesh const &mesh);

    // One indexed draw with the shader data of the current RenderMode,
    // under the scene's current camera and lights. Draws nothing when that
    // slot is empty or its usage set has no vertex buffer, and, while
    // culling is on, when the bounding sphere moved by model lies wholly
    // outside the camera's view volume (then no uniform is touched).
    void Render(mat4 const &model);

    // A sphere around every vertex, in model space, computed when the
    // index buffer is built; radius infinity for a mesh with a vertex that
    // is not finite (never culled), 0 before the first AddGpuData.
    vec3 GetBoundingCenter() const { return m_center; }
    float GetBoundingRadius() const { return m_radius; }
    // Whether every vertex reaches the GPU with alpha 1 (known with the
    // bounding sphere; false before).
    bool IsOpaque() const { return m_opaque; }

    // Whether the sphere, moved by model, may show under the scene's
    // current camera (there must be one). Conservative: it is false only
    // when no point of the moved sphere is inside the view volume.
    bool MayBeVisible(mat4 const &model) const;

    // Culling is on unless turned off (for comparisons).
    static void SetCulling(bool on);
    static bool IsCulling();

    // Counts of every mesh's draws since the program started, main thread
    // only: draws submitted to OpenGL and draws skipped as out of view. The
    // draw calls are timed by gpu/drivertime.h.
    struct Counters
    {
        long long submitted = 0;
        long long culled = 0;
    };
    static Counters const &GetCounters();

    int ShaderDataCount() const { return m_gdatas.Count(); }
    GpuShaderData *GetShaderData(int mode) const;
    int VertexDataCount() const { return m_vdatas.Count(); }
    VertexData const &GetVertexData(int i) const { return m_vdatas[i]; }
    // Null before the first AddGpuData.
    IndexBuffer *GetIndexBuffer() const { return m_ibo; }
    int GetIndexCount() const { return m_indexcount; }
    int GetVertexCount() const { return m_vertexcount; }

private:
    VertexData const &SetupVertexData(uint16_t usage_set, EasyMesh const &mesh);
    VertexData const *FindVertexData(uint16_t usage_set) const;

    // What Render needs of each render mode, found once in AddGpuData:
    // the vertex data of the mode's usage set (-1: none with a
    // declaration) and its stream attributes in layout order, terminators
    // after them.
    struct ModeDraw
    {
        int vdata = -1;
        ShaderAttrib attribs[4];
    };
    void SetupModeDraw(GpuShaderData const &data);
    void SetupBounds(EasyMesh const &mesh);

    Array<GpuShaderData *> m_gdatas;
    Array<VertexData> m_vdatas;
    int m_vertexcount = 0;
    IndexBuffer *m_ibo = nullptr;
    int m_indexcount = 0;
    Array<ModeDraw> m_modedraws;
    vec3 m_center = vec3(0.f);
    float m_radius = 0.f;
    bool m_opaque = false;
};

} // namespace ruk
