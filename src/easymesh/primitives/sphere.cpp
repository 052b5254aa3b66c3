// The geodesic sphere and the capsule: an icosahedron whose faces are cut
// into n x n cells, pushed onto the sphere, and for a capsule split at
// y = 0 and pulled apart by the height.

#include <algorithm>
#include <cmath>

#include "easymesh/easymesh.h"

namespace ruk
{

namespace
{

struct SpherePoint
{
    vec3 position;
    float u, v;
};

int const IcosahedronFaces[20][3] = {
    { 0, 1, 2 },  { 2, 4, 6 },   { 3, 8, 1 },   { 9, 4, 8 },  { 7, 0, 5 },
    { 7, 11, 3 }, { 10, 5, 6 },  { 10, 9, 11 }, { 0, 3, 1 },  { 7, 3, 0 },
    { 1, 4, 2 },  { 8, 4, 1 },   { 2, 5, 0 },   { 6, 5, 2 },  { 6, 9, 10 },
    { 4, 9, 6 },  { 7, 10, 11 }, { 5, 10, 7 },  { 8, 11, 9 }, { 3, 11, 8 },
};

} // namespace

void EasyMesh::AppendCapsule(int ndivisions, float height, float diameter)
{
    int n = ndivisions;
    float r = diameter * 0.5f;
    float a = 0.f, b = 0.f;
    if (height != 0.f)
    {
        // Odd, so that no row of cells straddles the split at y = 0.
        n |= 1;
        a = height / (2.f * r + height);
        b = r / (2.f * r + height);
    }
    if (n <= 0)
        return;
    int64_t cells = std::min(n, 1 << 20);
    if (!MakeRoom(60 * cells * cells, 60 * cells * cells, height != 0.f ? "a capsule" : "a sphere"))
        return;
    int ibase = m_indices.Count();

    float phi = (float)(0.5L * (std::sqrt(5.0L) + 1.0L));
    float theta = std::asin(1.f / std::sqrt(2.f + phi)) * 180.f / F_PI;
    mat3 m = mat3::rotate(theta, 0.f, 0.f, 1.f);

    Array<vec3> base;
    for (int i = 0; i < 4; ++i)
    {
        float ai = (i & 1) ? 0.5f : -0.5f;
        float bi = (i & 2) ? phi * 0.5f : phi * -0.5f;
        base.Push(m * vec3(ai, bi, 0.f));
        base.Push(m * vec3(0.f, ai, bi));
        base.Push(m * vec3(bi, 0.f, ai));
    }

    float inv = 1.f / (float)n;
    auto make_point = [&](vec3 q)
    {
        SpherePoint p;
        vec3 s = normalize(q);
        p.u = (std::atan2(s.z, s.x) + F_PI) / (2.f * F_PI);
        if (std::fabs(s.y) >= 1.f)
            p.u = -1.f; // a pole: its u is taken from its neighbours
        vec3 w = normalize(vec3(s.x, 0.f, s.z));
        p.v = std::atan2(s.y, dot(w, s)) / F_PI + 0.5f;
        if (height != 0.f)
            p.v = p.v <= 0.5f ? 2.f * b * p.v : a + b + 2.f * b * (p.v - 0.5f);
        p.position = s * r;
        if (height > 0.f)
            p.position.y += p.position.y > 0.f ? height * 0.5f : height * -0.5f;
        return p;
    };

    auto emit = [&](SpherePoint &t0, SpherePoint &t1, SpherePoint &t2)
    {
        // Keep a triangle from spanning the whole texture where it crosses
        // the seam at u = 0 / 1.
        SpherePoint *pairs[3][2] = { { &t0, &t1 }, { &t1, &t2 }, { &t2, &t0 } };
        for (auto &pair : pairs)
        {
            float &u0 = pair[0]->u, &u1 = pair[1]->u;
            if (u0 >= 0.f && u1 >= 0.f && std::fabs(u0 - u1) > 0.5f)
                (u0 < u1 ? u0 : u1) += 1.f;
        }
        SpherePoint const *corners[3] = { &t0, &t1, &t2 };
        for (int k = 0; k < 3; ++k)
        {
            SpherePoint const &c = *corners[k];
            float u = c.u >= 0.f ? c.u : (corners[(k + 1) % 3]->u + corners[(k + 2) % 3]->u) * 0.5f;
            PushVertex(c.position);
            SetLastVertexTexCoord(vec2(-u, 1.f - c.v));
            SetLastVertexTexCoord2(vec2(-u, 1.f - c.v));
        }
        PushTriangle(0, 2, 1, m_vert.Count() - 3);
    };

    // Each lattice point of a face is projected once and shared by the
    // cells around it (every cell takes its own copy, as the seam fix-up
    // edits them).
    Array<SpherePoint> lattice;
    lattice.Reserve((n + 1) * (n + 2) / 2);
    for (auto const &face : IcosahedronFaces)
    {
        vec3 A = base[face[0]], B = base[face[1]], C = base[face[2]];
        vec3 e1 = (B - A) * inv, e2 = (C - A) * inv;
        lattice.Clear();
        for (int row = 0; row <= n; ++row)
            for (int col = 0; col <= n - row; ++col)
                lattice.Push(make_point(A + e1 * (float)row + e2 * (float)col));
        // Row r of the lattice starts at r (2n + 3 - r) / 2.
        auto point = [&](int row, int col) { return lattice[row * (2 * n + 3 - row) / 2 + col]; };

        for (int row = 0, ncells = n + 1; row <= n; ++row, --ncells)
        {
            // The last cell of a row makes no triangle.
            for (int col = 0; col < ncells - 1; ++col)
            {
                SpherePoint p0 = point(row, col);
                SpherePoint p1 = point(row + 1, col);
                SpherePoint p2 = point(row, col + 1);
                if (col < ncells - 2)
                {
                    SpherePoint p3 = point(row + 1, col + 1);
                    emit(p1, p3, p2);
                }
                emit(p0, p1, p2);
            }
        }
    }

    ComputeFlatNormals(ibase, m_indices.Count() - ibase);
}

void EasyMesh::AppendSphere(int ndivisions, float diameter)
{
    AppendCapsule(ndivisions, 0.f, diameter);
}

} // namespace ruk
