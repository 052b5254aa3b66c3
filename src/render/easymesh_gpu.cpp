// The hand-over of a finished mesh to the GPU, and drawing it.

#include "easymesh/easymesh.h"
#include "render/default_shader_data.h"
#include "render/meshdata.h"

namespace ruk
{

// Builds the GPU data from the lists as they are now. Converting again
// (after the mesh changed) replaces what an earlier conversion built.
void EasyMesh::ConvertForGpu()
{
    ReleaseGpuData();
    m_gpu_data = new GpuEasyMeshData();
    for (int mode = 0; mode < DefaultShaderData::ModeCount; ++mode)
        m_gpu_data->AddGpuData(new DefaultShaderData(mode), *this);
}

// A mesh that was never converted has nothing to draw.
void EasyMesh::Render(mat4 const &model)
{
    if (m_gpu_data)
        m_gpu_data->Render(model);
}

void EasyMesh::ReleaseGpuData()
{
    delete m_gpu_data;
    m_gpu_data = nullptr;
}

} // namespace ruk
