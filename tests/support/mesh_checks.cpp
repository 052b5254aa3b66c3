/*
 * Checks triangle meshes by walking their index lists three corners at a time, stopping at the
 * first bad triangle or edge with a message that names it. Apart from IndicesInRange, the
 * functions look vertices up without testing the indices, so that check has to pass first.
 * Watertight and ClosedSolid number corners by position and count edges between those numbers,
 * because vertices at the same place may be separate entries in the mesh. A range without
 * triangles passes.
 */
#include "support/mesh_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

namespace ruk_test
{

using ruk::EasyMesh;
using ruk::vec3;

::testing::AssertionResult IndicesInRange(EasyMesh const &mesh)
{
    if (mesh.IndexCount() % 3 != 0)
        return ::testing::AssertionFailure()
               << "index count " << mesh.IndexCount() << " is not whole triangles";
    for (int i = 0; i < mesh.IndexCount(); ++i)
        if (mesh.Indices()[i] >= mesh.VertexCount())
            return ::testing::AssertionFailure()
                   << "index " << i << " is " << mesh.Indices()[i] << " but the mesh has "
                   << mesh.VertexCount() << " vertices";
    return ::testing::AssertionSuccess();
}

// Not normalised: the length is twice the triangle's area, which lets FacesPointAway skip
// triangles that have next to none.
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
            return ::testing::AssertionFailure()
                   << "triangle " << t << " at " << Describe(c) << " faces " << Describe(n);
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
        // Signed volume of the tetrahedron from the origin to this triangle; over a closed surface
        // the parts outside cancel, wherever the origin lies. Corners (1,0,0), (0,1,0), (0,0,1)
        // give 1/6.
        volume += dot(p0, cross(p1, p2)) / 6.0;
    }
    return (float)volume;
}

::testing::AssertionResult Watertight(EasyMesh const &mesh, int first)
{
    // Number the distinct corner positions, welding those within 1e-4.
    std::vector<vec3> points;
    auto point_id = [&](vec3 p)
    {
        for (size_t i = 0; i < points.size(); ++i)
            if (std::fabs(points[i].x - p.x) <= 1e-4f && std::fabs(points[i].y - p.y) <= 1e-4f &&
                std::fabs(points[i].z - p.z) <= 1e-4f)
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
            // An edge is keyed with its smaller number first and counts +1 when run upwards, -1
            // when run downwards, so matched runs sum to 0. Triangle 0, 1, 2 adds 1 to (0,1) and
            // (1,2) and takes 1 from (0,2).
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

::testing::AssertionResult ClosedSolid(EasyMesh const &mesh, int first, int runs, bool open)
{
    // Merge through a grid of cells twice the distance wide.
    float const weld = 1e-5f;
    std::map<std::tuple<long long, long long, long long>, std::vector<int>> grid;
    std::vector<int> place(mesh.VertexCount());
    auto cell = [&](float x) { return (long long)std::floor(x / (2 * weld)); };
    for (int v = 0; v < mesh.VertexCount(); ++v)
    {
        vec3 p = mesh.Vertices()[v].position;
        place[v] = v;
        long long c[3] = { cell(p.x), cell(p.y), cell(p.z) };
        // Positions within weld of each other are at most one cell apart on each axis, so the 27
        // cells around p are enough. d counts them in base 3: 13 is p's own cell, 5 is the offset
        // (1, 0, -1).
        for (int d = 0; d < 27 && place[v] == v; ++d)
        {
            auto found = grid.find({ c[0] + d % 3 - 1, c[1] + d / 3 % 3 - 1, c[2] + d / 9 - 1 });
            if (found == grid.end())
                continue;
            for (int w : found->second)
            {
                vec3 q = mesh.Vertices()[w].position;
                if (std::fabs(p.x - q.x) <= weld && std::fabs(p.y - q.y) <= weld &&
                    std::fabs(p.z - q.z) <= weld)
                {
                    place[v] = w;
                    break;
                }
            }
        }
        // Only vertices that merged into no other enter the grid, so place never needs following
        // twice and merging does not chain: at x = 0, 0.8e-5 and 1.6e-5 the second joins the
        // first, but the third stays apart.
        if (place[v] == v)
            grid[{ c[0], c[1], c[2] }].push_back(v);
    }
    std::map<std::pair<int, int>, int> edges;
    for (int i = first; i + 2 < mesh.IndexCount(); i += 3)
    {
        int k[3];
        vec3 p[3];
        for (int c = 0; c < 3; ++c)
        {
            k[c] = place[mesh.Indices()[i + c]];
            p[c] = mesh.Vertices()[k[c]].position;
        }
        float longest = std::max({ length(p[1] - p[0]), length(p[2] - p[1]), length(p[0] - p[2]) });
        // The cross product's length is the longest edge times the height over it, so the last
        // test bounds the height at 1e-6. The number tests are still needed: with all three
        // corners merged, both sides are 0 and the comparison is false.
        bool const flat = k[0] == k[1] || k[1] == k[2] || k[2] == k[0] ||
                          length(cross(p[1] - p[0], p[2] - p[0])) < 1e-6f * longest;
        if (flat)
            return ::testing::AssertionFailure()
                   << "triangle " << i / 3 << " at " << Describe(p[0]) << " has no area";
        for (int c = 0; c < 3; ++c)
            ++edges[{ k[c], k[(c + 1) % 3] }];
    }
    for (auto const &e : edges)
    {
        auto back = edges.find({ e.first.second, e.first.first });
        int other = back == edges.end() ? 0 : back->second;
        // Each direction has its own entry, so a missing partner counts as 0. With open, only the
        // limit on runs remains, which still catches two neighbours wound against each other.
        if ((e.second != other && !open) || e.second > runs)
            return ::testing::AssertionFailure()
                   << "edge " << Describe(mesh.Vertices()[e.first.first].position) << " - "
                   << Describe(mesh.Vertices()[e.first.second].position) << " is run " << e.second
                   << " times one way and " << other << " the other";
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
