// Stand-ins for the mesh operations whose real bodies are not in yet. Each
// logs an error; the geometry ones also mark the mesh failed, so a script
// that needs one fails instead of yielding a silently wrong
// mesh. Remove an entry when its body lands.

#include "easymesh/easymesh.h"
#include "ruk/base/log.h"

namespace ruk
{

void EasyMesh::ConvertForGpu()
{
    Log::Error("EasyMesh: ConvertForGpu is not implemented\n");
}

void EasyMesh::Render(mat4 const &)
{
    Log::Error("EasyMesh: Render is not implemented\n");
}

// ConvertForGpu above never makes GPU data, so there is nothing to free.
void EasyMesh::ReleaseGpuData()
{
}

} // namespace ruk
