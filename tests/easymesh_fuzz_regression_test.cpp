#include <gtest/gtest.h>

#include <string>

#include "easymesh/easymesh.h"
#include "support/log_capture.h"
#include "support/mesh_checks.h"

using ruk_test::CaptureLog;
using ruk_test::GetCapturedLog;

namespace
{

// The script compiles to a mesh whose triangles name only its vertices,
// with no error logged, or is refused with an error of its own.
void ExpectConsistentOrRefused(char const *script)
{
    ruk::EasyMesh mesh;
    CaptureLog();
    bool const ok = mesh.Compile(script);
    std::string const log = GetCapturedLog();
    EXPECT_TRUE(ruk_test::IndicesInRange(mesh)) << script;
    if (ok)
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    else
        EXPECT_NE(log.find("ERROR: EasyMesh"), std::string::npos) << script;
}

} // namespace

// Scripts from the fuzz target (fuzz/easymesh_compile_fuzz.cpp) that reach
// the costly corners of the mesh operations. Each must compile to a
// consistent mesh, or be refused, quickly.
TEST(EasyMeshFuzzRegression, ScriptsAtCostlyCornersEndQuickly)
{
    char const *const scripts[] = {
        // Jitter over tens of thousands of vertices: finding the vertices
        // that move together must not compare every pair.
        "acap 16 1 2 rj1 - 0  0.",
        "mzmx  sc#7ac acap 12 1 5 rj.1 sz [mz]mx my [as .1 0 1 aes 55 1 .\xff\xff\xff\xff\xff"
        "\xff\xff\xff\xff\xff\xff\xff"
        "ato\xff 06 p 162 *(",
        "acap25 015555555+5555555as 1 0 1 1 1 rj  55551 ab1",
        // The same with every vertex far from the origin.
        "acg 1820 10 5 5 20 20 5 5 0.1 0 s 1e6 1e6 1e6 rj .1 rj .1 rj .1",
        // Smoothing a box stretched to infinity: a position that is not
        // finite matches none, and finding that out must not compare every
        // vertex with every other one.
        "ab 166666666666666666666666666666666666666666666666666666666666666666666666666666666 1 1 "
        "splt 2 smth 1 4 1 rj .5",
        // Billions of passes over a range with no triangle in it: nothing
        // to do, so nothing may be looped over.
        "ab 1 1 1 splt 2 csga smth 05 1 1 splt 999999999",
        "ab 1 1 1 [splt 2000000000 smth 2000000000 2000000000 2000000000]",
        // A thousand passes without splits: the neighbours only change
        // with a split, so they must be looked up once, not per pass.
        "[acg 16 10 0 5 20 20 5 5 0.1 0 [s .5 .5 .0 [acg 16 10 0 5 20 20 5 5 0.1 0 [s .5 .5 "
        ".0 ab 20 1 17] csga] smth 32220000000155324147148422439-1 0ab 20 1 17] csga] smth "
        "32220000000155324147148422439-1 0 1",
        // Neighbours of huge groups: a box smoothed down to a point, then
        // the centre of a wide fan. Listing them must not scan a whole
        // group, or the whole list so far, for every corner.
        "ab 1 1 0 splt 2 smth 2 1 123454 smth 2 1 1 rj",
        "ad 60000 200 1 smth 1 0 1",
        // The most rounds smoothing allows, on a mesh split to the limit.
        "[ab 16666666666666666666666666667 1 1 splt 1 smth 1 2 166 splt 1 smth 1 2 166667 rj "
        ".520] csg2 1666 sm",
    };
    for (char const *script : scripts)
    {
        ruk::EasyMesh mesh;
        CaptureLog();
        mesh.Compile(script);
        GetCapturedLog();
        EXPECT_TRUE(ruk_test::IndicesInRange(mesh)) << script;
    }
}

// The slowest inputs the boolean fuzz target (fuzz/easymesh_csg_fuzz.cpp)
// has found: self-crossing operands (solids merged without a
// boolean) cut again and again, an empty operand, far-out vertices to
// group for smoothing. Each must end in a consistent mesh or in a clear
// error; how long they take is measured in bench/easymesh_csg_bench.cpp.
TEST(EasyMeshFuzzRegression, SlowBooleans)
{
    char const *const scripts[] = {
        "[acg 4 3.066 2.472 1.159 0.6438 0.9406 2.691 0.6438 2.128 0 [t 0 0 0 rx 358.6 ry 358.6 "
        "rz 358.6 s 0 0 0 asph 10 0.5344] csgx [t -0.9062 0.125 -1.938 rx 82.97 ry 1.406 s 0.05 "
        "1.581 0.3 ab 0.1594 1.972 2.019] csgu [t 0.5312 -0.4688 -1.75 acg 14 2.019 0.2062 2.581 "
        "1.378 0.05 0.05 0.3312 2.441 0] csgx] splt 2 smth 1 0 0",
        "[ato 18 2.144 3.409 [t -0.6719 -2 -2 rz 0 s 0.9563 1.253 3.472 acg 12 2.894 2.941 2.675 "
        "2.831 0.05 1.503 1.3 2.347 1] csgx [t 1.516 -0.3594 1.438 rx 358.6 ry 59.06 rz 355.8 s "
        "0.4875 2.472 2.941 acap 10 3.487 3.191] csgx [t -0.3594 1.438 1.141 rx 281.2 rz 289.7 s "
        "1.816 1.566 3.425 ato 6 0.3312 0.175] csga] splt 0",
        "[ato 3 3.628 0.1594 [t -0.8906 -2 -0.8906 rz 81.56 s 1.253 3.472 0.4875 acap 12 1.691 "
        "3.487] csgs [t -1.547 1.375 -0.4844 rx 289.7 acg 7 2.019 3.034 3.378 1.3 3.909 3.316 "
        "2.128 3.191 0] csgu [t -2 -2 -2 ab 0.05 0.05 0.05] csgu]",
        "[asph 11 0.09688 [t -1.984 -0.5938 -1.688 rx 0 ry 0 as 6 0.9563 3.347 0 1] csgs [t "
        "-1.547 -0.75 0.5938 rx 125.2 ry 90 acap 9 3.472 2.128] csgsl [t -2 -2 -2 ab 0.05 0.05 "
        "0.05] csgu]",
        "[ato12 2 5 [rx 90 t 1 0 0 ato12 2 5] csgs] [ab 2 2 2 [acap 2 2 5 [rx 90 t 1 0 0 ato88 2 "
        "5] csgs] [ab 2 26 1 3] csgsl]",
        "[[acap 9 0.06563 0.05 [t -1.75 -1.953 -1.969 rx 126.6 afcb 1.097 0.05 0.05 0.4562] csga "
        "[t 1.078 1.078 1.078 rx 277 rz 277 as 8 3.128 3.128 0 1] csgsl] splt 2 [t 1.078 1.078 "
        "1.078 rx 277 rz 277 as 8 3.128 3.128 0 1] csgsl]",
        "[[acap 1 2.081 2.081 [t 0.03125 0.03125 0.03125 ry 182.8 acap 11 2.081 2.081] csgu [t "
        "0.03125 0.03125 0.03125 ry 182.8 acap 11 0.3 1e6] csgu] splt 2 smth 1 0 1 [t 0.6719 1e-6 "
        "0.9688 ry 253.1 rz 95.62 s 2.8 1.863 2.316 afcb 2.097 1.113 1.3 3.05] csgx]",
        "[[acg 4 3.066 2.472 1.159 0.6438 0.9406 2.691 0.6438 2.128 0 [t 1.828 1.109 -0.9062 s "
        "0.8 0.5344 3.566 acap 12 0.9719 0.9719] csgx [t 1.031 -1.422 0.4219 rx 82.97 ry 263 s "
        "0.9719 3.128 3.112 acg 3 0 0 0.5 1.613 1.019 3.362 3.081 0.6281 1] csgs [t -1.406 -1.094 "
        "-1.109 rx 53.44 s 2.128 0.1437 1.3 acap 11 0.9563 0.9563] csga] smth 2 0 1 [t -1.531 1.5 "
        "-1.125 rx 191.2 s 3.925 3.909 1.003 acg 8 2.222 1.034 1.769 0.05 0.05 0.05 0.05 0.05 0] "
        "csgu]",
        "[[acap 11 0.08125 0.3 [t -1.984 -1.953 -1.984 ry 28.12 s 1.097 0.05 0.05 as 6 0.9563 "
        "3.347 0 1] csgu] smth 2 1 0 [t -0.6094 -1 1.297 asph 2 0.3312] csgu]",
        "[[asph 12 3.753 [t 1 -1.266 -0.3906 rx 244.7 ry 157.5 as 5 2.987 3.597 0 1] csgx] splt 0 "
        "smth 2 1 1 [t 0.6094 -0.25 1 rx 90 ry 298.1 rz 215.2 ascb 0.05 0.05 0.05 0.05] csgu]",
        "[ab 1 1 1 [asph2 1.5]ab 1 1 1 splt 2 smth 1 1 1 rj .12 smth 1 1 1 rj .1 ch .1csgu s  "
        "csgs]? [a-1b 2 1 1 [asph2  ch .1 tsw s  csgs]? [a-1b 2 1???ab 1 1 1 ? 1 1asp",
    };
    for (char const *script : scripts)
        ExpectConsistentOrRefused(script);
}

// What the fuzz targets found in the broad phase and the stitch around the
// cuts: triangle lists marked past their end, a grid sized for a region
// flat along one axis, at infinity or a trillion long, cells numbered from
// not-a-number, and stitching rounds that only put triangles back whole.
// Each ends, without a sanitizer report, in a consistent mesh or a clear
// error.
TEST(EasyMeshFuzzRegression, BroadPhaseAndStitchCorners)
{
    char const *const scripts[] = {
        "ad1,2,3[ab1 1 1csga",
        "at0 1csguat1 1csgu",
        "[acg 3 0 0 0 0 0 1e6 0 0 0 [ab 1 1 1 csga]]",
        "[ab 1 1e12 1 [asph 2 1.5] csgs [ab 1 1 1] csgu]",
        "[ab 1 22222222222222222221 1 [asph2 1.5] csgs [ab 1 1 1] csgu]",
        "ab1 1 1[ac1 2 8E87 5 5 .5csga",
        "[afcb 1.331 2.128 2.644 0.05 [asph 3 3.347 t -0.6562 -0.2812 0.5938 rx 316.4 ry 122.3 "
        "rz 203.9 s 0.05 1.284 2.487 csgs] [acg 4 2.784 1.394 1.769 2.644 2.894 3.347 3.472 "
        "3.831 0 t 0 0 0 rx 0 ry 90 s 0.925 0.8469 0 csga]]",
    };
    for (char const *script : scripts)
        ExpectConsistentOrRefused(script);
}
