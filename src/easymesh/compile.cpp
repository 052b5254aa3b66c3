#include "easymesh/compile_context.h"
#include "easymesh/easymesh.h"
#include "easymesh/parser.h"
#include "easymesh/scanner.h"
#include "ruk/base/log.h"

namespace ruk
{

bool EasyMesh::Compile(char const *command)
{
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
