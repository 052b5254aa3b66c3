/*
 * Measures a triangle list by position alone, without changing it. EnclosedVolume and
 * WindingNumber add up one signed term per triangle, so their results depend on a consistent
 * winding order. UnpairedEdges ignores winding: it welds close vertices, then counts how often
 * each edge occurs among the welded triangles.
 */
#include "easymesh/mesh_stats.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ruk
{

double EnclosedVolume(EasyMesh const &mesh, int first, int end)
{
    if (end < 0)
        end = mesh.IndexCount();
    double sum = 0.0;
    for (int o = first; o + 2 < end; o += 3)
    {
        vec3 p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = mesh.Vertices()[mesh.Indices()[o + k]].position;
        double ax = p[0].x, ay = p[0].y, az = p[0].z;
        double bx = p[1].x, by = p[1].y, bz = p[1].z;
        double cx = p[2].x, cy = p[2].y, cz = p[2].z;
        // Each term is six times the signed volume of the tetrahedron from the origin to the
        // triangle. Over a closed surface the choice of origin cancels out. The corners (1,0,0),
        // (0,1,0), (0,0,1) give 1, hence a volume of 1/6.
        sum += ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
    }
    return sum / 6.0;
}

double WindingNumber(EasyMesh const &mesh, int first, int end, vec3 p)
{
    // The solid angle of each triangle seen from p, by the formula of Van
    // Oosterom and Strackee.
    double sum = 0.0;
    // Unlike in EnclosedVolume, an end of -1 has no special meaning here: the loop would not run
    // and the result would be 0.
    for (int o = first; o + 2 < end; o += 3)
    {
        double d[3][3], len[3];
        for (int k = 0; k < 3; ++k)
        {
            vec3 q = mesh.Vertices()[mesh.Indices()[o + k]].position;
            d[k][0] = (double)q.x - p.x;
            d[k][1] = (double)q.y - p.y;
            d[k][2] = (double)q.z - p.z;
            len[k] = std::sqrt(d[k][0] * d[k][0] + d[k][1] * d[k][1] + d[k][2] * d[k][2]);
        }
        auto dot3 = [](double const *a, double const *b)
        { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        double const det = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) -
                           d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                           d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
        double const div = len[0] * len[1] * len[2] + dot3(d[0], d[1]) * len[2] +
                           dot3(d[1], d[2]) * len[0] + dot3(d[2], d[0]) * len[1];
        // atan2 rather than a plain arctangent of the quotient, because div turns negative once a
        // triangle spans more than half the sphere.
        sum += 2.0 * std::atan2(det, div);
    }
    return sum / (4.0 * M_PI);
}

int UnpairedEdges(EasyMesh const &mesh, int first, float weld)
{
    // Weld: each vertex takes the first earlier representative within reach,
    // found through a grid of cells two welding distances wide.
    int const nv = mesh.VertexCount();
    double const cell = 2.0 * weld;
    auto key = [](long long x, long long y, long long z)
    {
        // Each axis keeps its low 21 bits, so cell -1 becomes 0x1fffff. Cells 2^21 apart share a
        // key, but the distance test below still keeps their vertices separate.
        return (uint64_t)(x & 0x1fffff) << 42 | (uint64_t)(y & 0x1fffff) << 21 |
               (uint64_t)(z & 0x1fffff);
    };
    std::unordered_map<uint64_t, std::vector<int>> grid;
    std::vector<int> rep(nv);
    for (int v = 0; v < nv; ++v)
    {
        vec3 p = mesh.Vertices()[v].position;
        long long cx = (long long)std::floor(p.x / cell), cy = (long long)std::floor(p.y / cell),
                  cz = (long long)std::floor(p.z / cell);
        rep[v] = v;
        for (long long dx = -1; dx <= 1 && rep[v] == v; ++dx)
            for (long long dy = -1; dy <= 1 && rep[v] == v; ++dy)
                for (long long dz = -1; dz <= 1 && rep[v] == v; ++dz)
                {
                    auto it = grid.find(key(cx + dx, cy + dy, cz + dz));
                    if (it == grid.end())
                        continue;
                    for (int r : it->second)
                        if (length(mesh.Vertices()[r].position - p) < weld)
                        {
                            rep[v] = r;
                            break;
                        }
                }
        // Only representatives enter the grid, so welding does not chain. With weld 0.1 and points
        // at 0, 0.08 and 0.16 on a line, the second joins the first, while the third is too far
        // from it and stands for itself.
        if (rep[v] == v)
            grid[key(cx, cy, cz)].push_back(v);
    }

    std::vector<std::pair<int, int>> edges;
    for (int o = first; o + 2 < mesh.IndexCount(); o += 3)
    {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = rep[mesh.Indices()[o + k]];
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            continue;
        for (int k = 0; k < 3; ++k)
            edges.emplace_back(std::min(c[k], c[(k + 1) % 3]), std::max(c[k], c[(k + 1) % 3]));
    }
    std::sort(edges.begin(), edges.end());
    int unpaired = 0;
    for (size_t i = 0; i < edges.size();)
    {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        // Sorting has put equal edges side by side, and a run of any length but two adds one. A
        // lone triangle gives three runs of one, so 3.
        unpaired += j - i != 2;
        i = j;
    }
    return unpaired;
}

} // namespace ruk
