/*
 * Runs a mesh script: Compile puts a context, a scanner and a parser together, and the parse
 * changes the mesh as it goes. The context's counters bound bracket depth, list length and total
 * work. Open and Listed count nothing when they refuse, so Close and Unlisted may only follow a
 * call that returned true.
 */
#include "easymesh/csg/bsp_tree.h"
#include "easymesh/easymesh.h"
#include "easymesh/language/compile_context.h"
#include "easymesh/language/parser.h"
#include "easymesh/language/scanner.h"
#include "ruk/base/log.h"

namespace ruk
{

bool EasyMeshCompileContext::Open()
{
    if (m_depth >= MaxDepth)
        return false;
    ++m_depth;
    return true;
}

void EasyMeshCompileContext::Close()
{
    --m_depth;
}

bool EasyMeshCompileContext::Listed()
{
    if (m_listed >= MaxListed)
        return false;
    ++m_listed;
    return true;
}

void EasyMeshCompileContext::Unlisted()
{
    --m_listed;
}

std::string EasyMeshCompileContext::DepthLimitMessage() const
{
    return "brackets nested more than " + std::to_string(MaxDepth) + " deep";
}

std::string EasyMeshCompileContext::ListLimitMessage() const
{
    return "more than " + std::to_string(MaxListed) + " groups and command runs side by side";
}

bool EasyMeshCompileContext::Charge(int64_t weight, unsigned column)
{
    MeshCursor const &range = m_mesh.Cursor();
    int64_t vertices = m_mesh.VertexCount() - range.vertex_start;
    int64_t triangles = (m_mesh.IndexCount() - range.index_start) / 3;
    // The 1 makes a command on an empty range cost something too. With weight 2, 24 vertices and
    // 36 indices, the charge is 2 * (1 + 24 + 12) = 74.
    m_work += weight * (1 + vertices + triangles);
    if (m_work <= WorkLimit)
        return true;
    Log::Error("EasyMesh: the command at column %u goes past the script's work limit of %lld "
               "vertices and triangles\n",
               column, (long long)WorkLimit);
    return false;
}

bool EasyMesh::Compile(char const *command)
{
    // The script's booleans share one budget (see Csg).
    struct Budget
    {
        EasyMesh &mesh;
        int64_t spent, allowed;
        // The old counters return on both exits of Compile, so a later direct Csg call is not held
        // to what this script spent.
        Budget(EasyMesh &m) : mesh(m), spent(m.m_csg_spent), allowed(m.m_csg_allowed)
        {
            mesh.m_csg_spent = 0;
            mesh.m_csg_allowed = BspTree::WorkLimit;
        }
        ~Budget()
        {
            mesh.m_csg_spent = spent;
            mesh.m_csg_allowed = allowed;
        }
    } const budget(*this);

    EasyMeshCompileContext context(*this);
    EasyMeshScanner scanner(command);
    context.m_scanner = &scanner;
    EasyMeshParser parser(context);
    // Commands applied before the error stay in the mesh; nothing is rolled back here.
    if (parser.Parse() != 0)
    {
        Log::Debug("Mesh source: %s\n", command);
        return false;
    }
    // An operation stopped by the vertex limit has already said so; the
    // script as a whole did not produce its mesh.
    return !HasFailed();
}

} // namespace ruk
