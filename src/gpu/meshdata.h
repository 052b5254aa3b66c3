#pragma once

// The GPU side of an EasyMesh: one shader data per render mode, one vertex
// buffer (with its declaration) per distinct usage set among them, and one
// 16-bit index buffer shared by all. Everything is built once, by
// AddGpuData; Render only binds and draws. Main thread only.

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
    // slot is empty or its usage set has no vertex buffer.
    void Render(mat4 const &model);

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

    Array<GpuShaderData *> m_gdatas;
    Array<VertexData> m_vdatas;
    int m_vertexcount = 0;
    IndexBuffer *m_ibo = nullptr;
    int m_indexcount = 0;
};

} // namespace ruk
