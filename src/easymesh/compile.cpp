#include "easymesh/bsp_tree.h"
#include "easymesh/compile_context.h"
#include "easymesh/easymesh.h"
#include "easymesh/parser.h"
#include "easymesh/scanner.h"
#include "ruk/base/log.h"

namespace ruk
{

bool EasyMesh::Compile(char const *command)
{
    // The script's booleans share one budget (see Csg).
    struct Budget
    {
        EasyMesh &mesh;
        int64_t spent, allowed;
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
