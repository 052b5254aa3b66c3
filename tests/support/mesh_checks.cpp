#include "support/mesh_checks.h"

#include <cstdio>

namespace ruk_test
{

using ruk::EasyMesh;
using ruk::vec3;

::testing::AssertionResult IndicesInRange(EasyMesh const &mesh)
{
    if (mesh.IndexCount() % 3 != 0)
        return ::testing::AssertionFailure() << "index count " << mesh.IndexCount()
                                             << " is not whole triangles";
    for (int i = 0; i < mesh.IndexCount(); ++i)
        if (mesh.Indices()[i] >= mesh.VertexCount())
            return ::testing::AssertionFailure()
                   << "index " << i << " is " << mesh.Indices()[i] << " but the mesh has "
                   << mesh.VertexCount() << " vertices";
    return ::testing::AssertionSuccess();
}

vec3 FaceNormal(EasyMesh const &mesh, int t)
{
    vec3 p0 = mesh.Vertices()[mesh.Indices()[3 * t]].position;
    vec3 p1 = mesh.Vertices()[mesh.Indices()[3 * t + 1]].position;
    vec3 p2 = mesh.Vertices()[mesh.Indices()[3 * t + 2]].position;
    return cross(p1 - p0, p2 - p0);
}

::testing::AssertionResult FacesPointAway(EasyMesh const &mesh, vec3 centre, int first)
{
    for (int t = first / 3; t < mesh.IndexCount() / 3; ++t)
    {
        vec3 n = FaceNormal(mesh, t);
        if (length(n) < 1e-9f)
            continue;
        vec3 c(0.f);
        for (int k = 0; k < 3; ++k)
            c += mesh.Vertices()[mesh.Indices()[3 * t + k]].position;
        c = c * (1.f / 3.f);
        if (dot(n, c - centre) <= 0.f)
            return ::testing::AssertionFailure() << "triangle " << t << " at " << Describe(c)
                                                 << " faces " << Describe(n);
    }
    return ::testing::AssertionSuccess();
}

std::string Describe(vec3 v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

} // namespace ruk_test
