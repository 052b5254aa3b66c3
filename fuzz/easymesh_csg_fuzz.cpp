// Mesh scripts built from the fuzzer's bytes so that nearly every input
// reaches the boolean operations and the refinement: a few solids, each
// moved and turned, combined with the CSG commands, then split and
// smoothed. Compile must never crash, trip a sanitizer, hang or grow
// without bound, and its triangles must only name vertices that exist.
//
// With RUK_FUZZ_PRINT set in the environment, each script is printed.
//
// (Random bytes through easymesh_compile_fuzz rarely build two solids that
// overlap; this target spends its time inside the BSP trees instead.)

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "easymesh/easymesh.h"

namespace
{

class Bytes
{
public:
    Bytes(uint8_t const *data, size_t size) : m_data(data), m_size(size) {}

    int Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    // Mostly ordinary values, sometimes the edge of what the commands take.
    std::string Size()
    {
        int b = Next();
        if (b == 255)
            return Edge();
        return Num(0.05 + b / 64.0);
    }
    std::string Coord()
    {
        int b = Next();
        if (b == 255)
            return Edge();
        return Num((b - 128) / 64.0);
    }
    std::string Angle() { return Num(Next() * 360.0 / 256.0); }
    std::string Count(int lo, int span) { return std::to_string(lo + Next() % span); }

private:
    std::string Edge()
    {
        static char const *const edges[] = { "0", "-1", "1e-6", "1e6", "0.5" };
        return edges[Next() % 5];
    }
    static std::string Num(double v)
    {
        char buf[32];
        snprintf(buf, sizeof(buf), "%.4g", v);
        return buf;
    }

    uint8_t const *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Solid sizes: the small-mesh fuzzing build keeps every operand to a few
// hundred triangles, so that runs reach millions of boolean operations; the
// cuts, classifications and merges are the same at any size.
constexpr bool SmallMeshes = ruk::EasyMesh::MaxVertices < 65536;
constexpr int Divisions = SmallMeshes ? 4 : 12; // spheres and capsules
constexpr int Facets = SmallMeshes ? 8 : 14;    // cylinders and cogs

std::string Solid(Bytes &b)
{
    switch (b.Next() % 9)
    {
    case 0:
        return "ab " + b.Size() + " " + b.Size() + " " + b.Size();
    case 1:
        return "ascb " + b.Size() + " " + b.Size() + " " + b.Size() + " " + b.Size();
    case 2:
        return "afcb " + b.Size() + " " + b.Size() + " " + b.Size() + " " + b.Size();
    case 3:
        return "asph " + b.Count(1, Divisions) + " " + b.Size();
    case 4:
        return "acap " + b.Count(1, Divisions) + " " + b.Size() + " " + b.Size();
    case 5:
        return "ato " + b.Count(3, SmallMeshes ? 8 : 16) + " " + b.Size() + " " + b.Size();
    case 6:
        return "ac " + b.Count(3, Facets) + " " + b.Size() + " " + b.Size() + " " + b.Size() + " " +
               b.Count(0, 2) + " " + b.Count(0, 2);
    case 7:
        return "acg " + b.Count(3, Facets) + " " + b.Size() + " " + b.Size() + " " + b.Size() +
               " " + b.Size() + " " + b.Size() + " " + b.Size() + " " + b.Size() + " " + b.Size() +
               " " + b.Count(0, 2);
    default:
        return "as " + b.Count(3, 8) + " " + b.Size() + " " + b.Size() + " 0 1";
    }
}

std::string Placement(Bytes &b)
{
    std::string s = "t " + b.Coord() + " " + b.Coord() + " " + b.Coord();
    int turns = b.Next();
    if (turns & 1)
        s += " rx " + b.Angle();
    if (turns & 2)
        s += " ry " + b.Angle();
    if (turns & 4)
        s += " rz " + b.Angle();
    if (turns & 8)
        s += " s " + b.Size() + " " + b.Size() + " " + b.Size();
    return s;
}

char const *Operation(Bytes &b)
{
    static char const *const ops[] = { "csgu", "csgs", "csgsl", "csga", "csgx" };
    return ops[b.Next() % 5];
}

// "[A [B moves csgX] [C moves csgY]]": each boolean closes the bracket of
// its second operand, after that solid and its placement, so that its first
// operand is everything the outer bracket built before (A, then A with B).
std::string Script(Bytes &b)
{
    auto operand = [&b]
    {
        std::string solid = Solid(b);
        std::string placement = Placement(b);
        return " [" + solid + " " + placement + " " + Operation(b) + "]";
    };
    std::string s = "[" + Solid(b);
    int others = 1 + b.Next() % 3;
    for (int i = 0; i < others; ++i)
        s += operand();
    s += "]";
    int refine = b.Next();
    if (refine & 1)
        s += " splt " + b.Count(0, 3);
    if (refine & 2)
        s += " smth " + b.Count(0, 3) + " " + b.Count(0, 2) + " " + b.Count(0, 2);
    // Sometimes the whole again against a further solid.
    if (refine & 4)
        s = "[" + s + operand() + "]";
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    Bytes bytes(data, size);
    std::string script = Script(bytes);
    // To turn a failing input into a regression script.
    static bool const print = getenv("RUK_FUZZ_PRINT") != nullptr;
    if (print)
        fprintf(stdout, "script: %s\n", script.c_str()), fflush(stdout);
    ruk::EasyMesh mesh;
    mesh.Compile(script.c_str());
    if (mesh.IndexCount() % 3 != 0)
        __builtin_trap();
    for (int i = 0; i < mesh.IndexCount(); ++i)
        if ((int)mesh.Indices()[i] >= mesh.VertexCount())
            __builtin_trap();
    return 0;
}
