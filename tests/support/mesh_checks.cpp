#include "support/mesh_checks.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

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

float SignedVolume(EasyMesh const &mesh, int first)
{
    double volume = 0;
    for (int i = first; i + 2 < mesh.IndexCount(); i += 3)
    {
        vec3 p0 = mesh.Vertices()[mesh.Indices()[i]].position;
        vec3 p1 = mesh.Vertices()[mesh.Indices()[i + 1]].position;
        vec3 p2 = mesh.Vertices()[mesh.Indices()[i + 2]].position;
        volume += dot(p0, cross(p1, p2)) / 6.0;
    }
    return (float)volume;
}

::testing::AssertionResult Watertight(EasyMesh const &mesh, int first)
{
    // Number the distinct corner positions, welding those within 1e-4.
    std::vector<vec3> points;
    auto point_id = [&](vec3 p) {
        for (size_t i = 0; i < points.size(); ++i)
            if (std::fabs(points[i].x - p.x) <= 1e-4f && std::fabs(points[i].y - p.y) <= 1e-4f
                && std::fabs(points[i].z - p.z) <= 1e-4f)
                return (int)i;
        points.push_back(p);
        return (int)points.size() - 1;
    };
    std::map<std::pair<int, int>, int> edges;
    for (int i = first; i + 2 < mesh.IndexCount(); i += 3)
    {
        int k[3];
        for (int c = 0; c < 3; ++c)
            k[c] = point_id(mesh.Vertices()[mesh.Indices()[i + c]].position);
        if (k[0] == k[1] || k[1] == k[2] || k[2] == k[0])
            continue;
        for (int c = 0; c < 3; ++c)
        {
            int a = k[c], b = k[(c + 1) % 3];
            if (a < b)
                ++edges[{ a, b }];
            else
                --edges[{ b, a }];
        }
    }
    for (auto const &e : edges)
        if (e.second != 0)
            return ::testing::AssertionFailure()
                   << "edge " << Describe(points[e.first.first]) << " - "
                   << Describe(points[e.first.second]) << " is unmatched by " << e.second;
    return ::testing::AssertionSuccess();
}

std::string Describe(vec3 v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

} // namespace ruk_test
