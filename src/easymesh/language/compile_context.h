#pragma once

// The state one compilation of the mesh language shares, private to
// EasyMesh::Compile.
//
// Threads: one per compilation, on the compiling thread.

#include <cstdint>
#include <string>

namespace ruk
{

class EasyMesh;
class EasyMeshScanner;

// What one compilation shares between its parts: the parser takes tokens
// from the scanner, applies every recognised command to the mesh, and keeps
// the script within its bounds (bracket depth, total work), whatever its
// length.
struct EasyMeshCompileContext
{
    // Far more than any script needs. Every bracket level holds parser
    // stack entries and a mesh cursor, and every expression of a list stays
    // on the parser's stack until the list ends.
    static constexpr int MaxDepth = 256;
    static constexpr int MaxListed = 100000;
    // Vertices and triangles the script's commands may go through in all:
    // under a second of work even for the costliest deformations
    // (easymesh_compile_bench), and a mesh at the vertex limit can still
    // take a few hundred commands on the whole of it.
    static constexpr int64_t WorkLimit = 50000000;

    explicit EasyMeshCompileContext(EasyMesh &mesh) : m_mesh(mesh) {}

    // One more bracket level; false when that would pass MaxDepth.
    bool Open();
    void Close();
    // One more expression waiting for its list to end; false when that
    // would pass MaxListed. Unlisted: one fewer.
    bool Listed();
    void Unlisted();
    // What a script past these limits is told.
    std::string DepthLimitMessage() const;
    std::string ListLimitMessage() const;
    // Counts a command that ran on the current range; weight is how many
    // times it went through the range (more than once for smoothing).
    // Past WorkLimit it logs an error naming the command's column and
    // returns false: the compilation stops there.
    bool Charge(int64_t weight, unsigned column);

    EasyMeshScanner *m_scanner = nullptr;
    EasyMesh &m_mesh;
    int m_depth = 0;
    int m_listed = 0;
    int64_t m_work = 0;
};

} // namespace ruk
