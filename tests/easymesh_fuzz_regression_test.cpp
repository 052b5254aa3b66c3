#include <gtest/gtest.h>

#include "easymesh/easymesh.h"
#include "support/mesh_checks.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Scripts the fuzz target (fuzz/easymesh_compile_fuzz.cpp) once choked on.
// Each must compile to a consistent mesh, or be refused, quickly.
TEST(EasyMeshFuzzRegression, ScriptsThatOnceFailed)
{
    char const *const scripts[] = {
        // Jitter over tens of thousands of vertices compared every pair.
        "acap 16 1 2 rj1 - 0  0.",
        "mzmx  sc#7ac acap 12 1 5 rj.1 sz [mz]mx my [as .1 0 1 aes 55 1 .\xff\xff\xff\xff\xff"
        "\xff\xff\xff\xff\xff\xff\xff"
        "ato\xff 06 p 162 *(",
        "acap25 015555555+5555555as 1 0 1 1 1 rj  55551 ab1",
        // The same with every vertex far from the origin.
        "acg 1820 10 5 5 20 20 5 5 0.1 0 s 1e6 1e6 1e6 rj .1 rj .1 rj .1",
        // Smoothing a box stretched to infinity compared every vertex with
        // every other one.
        "ab 166666666666666666666666666666666666666666666666666666666666666666666666666666666 1 1 "
        "splt 2 smth 1 4 1 rj .5",
        // Billions of passes over a range with no triangle in it.
        "ab 1 1 1 splt 2 csga smth 05 1 1 splt 999999999",
        "ab 1 1 1 [splt 2000000000 smth 2000000000 2000000000 2000000000]",
    };
    for (char const *script : scripts)
    {
        ruk::EasyMesh mesh;
        CaptureStderr();
        mesh.Compile(script);
        GetCapturedStderr();
        EXPECT_TRUE(ruk_test::IndicesInRange(mesh)) << script;
    }
}
