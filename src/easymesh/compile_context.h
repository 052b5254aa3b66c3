#pragma once

namespace ruk
{

class EasyMesh;
class EasyMeshScanner;

// What one compilation shares between its parts: the parser takes tokens
// from the scanner and applies every recognised command to the mesh.
struct EasyMeshCompileContext
{
    explicit EasyMeshCompileContext(EasyMesh &mesh)
      : m_mesh(mesh)
    {
    }

    EasyMeshScanner *m_scanner = nullptr;
    EasyMesh &m_mesh;
};

} // namespace ruk
