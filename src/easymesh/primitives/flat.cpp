// Flat shapes in the plane y = 0, facing +Y: disc, star, expanded star,
// triangle and quad. To fade a vertex is to give it the second colour.

#include <algorithm>

#include "easymesh/easymesh.h"

namespace ruk
{

namespace
{

mat3 RotationY(float degrees)
{
    return mat3::rotate(degrees, 0.f, 1.f, 0.f);
}

// Clamps a side count to 0..2^20 for the size requests, so a negative count asks for no sides. The
// callers' loops still run on the unclamped n, so they rely on MakeRoom refusing any count above
// the cap.
int64_t Count(int n)
{
    return std::max(std::min(n, 1 << 20), 0);
}

} // namespace

void EasyMesh::AppendDisc(int nsides, float d, int fade)
{
    int n = nsides;
    if (!MakeRoom(Count(n) + 1, 3 * Count(n), "a disc"))
        return;
    int vbase = m_vert.Count();
    vec4 color2 = BuildState().color2;

    auto push = [&](vec3 const &p, vec2 const &uv)
    {
        PushVertex(p);
        SetLastVertexTexCoord(uv);
        SetLastVertexTexCoord2(uv);
    };

    float r = d * 0.5f;
    push(vec3(0.f), vec2(0.5f, 0.5f));
    mat3 m = RotationY(360.f / (float)n);
    // t turns in step with p but at a fixed radius of 0.5, so the texture circle fills the unit
    // square whatever the diameter.
    vec3 p(r, 0.f, 0.f), t(0.5f, 0.f, 0.f);
    for (int c = 1; c <= n; ++c)
    {
        push(p, vec2(t.x + 0.5f, t.z + 0.5f));
        if (fade)
            SetLastVertexColor(color2);
        // Rim vertices are 1 to n, and c % n + 1 closes the fan: with n = 4, c = 4 gives the
        // triangle 0, 4, 1. Until then the triangle names a rim vertex that the next pass pushes.
        PushTriangle(0, c, c % n + 1, vbase);
        p = m * p;
        t = m * t;
    }
}

void EasyMesh::AppendStar(int nbranches, float d1, float d2, int fade, int fade2)
{
    int n = nbranches;
    if (!MakeRoom(2 * Count(n) + 1, 6 * Count(n), "a star"))
        return;
    int vbase = m_vert.Count();
    vec4 color2 = BuildState().color2;

    auto push = [&](vec3 const &p, vec3 const &t)
    {
        PushVertex(p);
        vec2 uv(t.x + 0.5f, t.z + 0.5f);
        SetLastVertexTexCoord(uv);
        SetLastVertexTexCoord2(uv);
    };

    float r1 = d1 * 0.5f, r2 = d2 * 0.5f;
    // Dividing by the larger radius keeps the outline's proportions in the texture: d1 = 2 and d2
    // = 1 put the points 0.5 and 0.25 from its centre.
    float rm = r2 > r1 ? r2 : r1;
    push(vec3(0.f), vec3(0.f));
    mat3 m = RotationY(180.f / (float)n);
    vec3 a(r1, 0.f, 0.f), ta(0.f, 0.f, (r1 / rm) * -0.5f);
    vec3 b = m * vec3(r2, 0.f, 0.f), tb = m * vec3(0.f, 0.f, (r2 / rm) * -0.5f);
    // Must follow the set-up of b and tb, which needs the half step: for five branches, 36 degrees
    // there and 72 from here on.
    m = m * m; // one whole branch
    for (int i = 0; i < n; ++i)
    {
        int j = 2 * i + 2;
        push(a, ta);
        if (fade2)
            SetLastVertexColor(color2);
        push(b, tb);
        if (fade)
            SetLastVertexColor(color2);
        // A kite from the centre over this branch's a and b to the next branch's a. With n = 5 the
        // last pass has j = 10, and 11 % 10 leads back to vertex 1.
        PushQuad(0, j - 1, j, (j + 1) % (2 * n), vbase);
        a = m * a;
        ta = m * ta;
        b = m * b;
        tb = m * tb;
    }
}

void EasyMesh::AppendExpandedStar(int nbranches, float d1, float d2, float extrad)
{
    int n = nbranches;
    if (!MakeRoom(4 * Count(n) + 1, 18 * Count(n), "an expanded star"))
        return;
    int vbase = m_vert.Count();
    vec4 color2 = BuildState().color2;

    auto push = [&](vec3 const &p, vec3 const &t)
    {
        PushVertex(p);
        vec2 uv(t.x + 0.5f, t.z + 0.5f);
        SetLastVertexTexCoord(uv);
        SetLastVertexTexCoord2(uv);
    };

    float r1 = d1 * 0.5f, r2 = d2 * 0.5f;
    // extrad is a diameter too, so half of it is added to each radius.
    float r3 = extrad * 0.5f + r1, r4 = extrad * 0.5f + r2;
    float rm = std::max(std::max(r1, r2), std::max(r3, r4));
    push(vec3(0.f), vec3(0.f));
    mat3 m = RotationY(180.f / (float)n);
    vec3 pa(r1, 0.f, 0.f), ta(0.f, 0.f, (r1 / rm) * -0.5f);
    vec3 pb = m * vec3(r2, 0.f, 0.f), tb = m * vec3(0.f, 0.f, (r2 / rm) * -0.5f);
    vec3 pc(r3, 0.f, 0.f), tc(0.f, 0.f, (r3 / rm) * -0.5f);
    vec3 pd = m * vec3(r4, 0.f, 0.f), td = m * vec3(0.f, 0.f, (r4 / rm) * -0.5f);
    m = m * m;
    for (int i = 0; i < n; ++i)
    {
        // Each branch takes four vertices after the centre: inner a and b at j and j + 1, outer c
        // and d at j + 2 and j + 3. With n = 5 the last branch has j = 17 and next = 1.
        int j = 4 * i + 1;
        int next = 4 * ((i + 1) % n) + 1;
        push(pa, ta);
        push(pb, tb);
        push(pc, tc);
        SetLastVertexColor(color2);
        push(pd, td);
        SetLastVertexColor(color2);
        // The kite fills the inner star; the other two quads form the band outside it, one on each
        // side of b, fading to the second colour at the outer edge.
        PushQuad(0, j, j + 1, next, vbase);
        PushQuad(j, j + 2, j + 3, j + 1, vbase);
        PushQuad(next, j + 1, j + 3, next + 2, vbase);
        for (vec3 *v : { &pa, &ta, &pb, &tb, &pc, &tc, &pd, &td })
            *v = m * *v;
    }
}

void EasyMesh::AppendTriangle(float size, int fade)
{
    if (!MakeRoom(3, 3, "a triangle"))
        return;
    vec4 color2 = BuildState().color2;
    float a = size * 0.5f;
    mat3 m = RotationY(120.f);

    vec3 p(0.f, 0.f, a);
    PushVertex(p);
    // 0.133975 is 1 - sqrt(3) / 2: with the other corners at (0, 1) and (1, 1), the triangle is
    // equilateral in the texture as well.
    SetLastVertexTexCoord(vec2(0.5f, 0.133975f));
    SetLastVertexTexCoord2(vec2(0.5f, 0.133975f));
    for (int k = 0; k < 2; ++k)
    {
        p = m * p;
        PushVertex(p);
        vec2 uv(k == 0 ? 0.f : 1.f, 1.f);
        SetLastVertexTexCoord(uv);
        SetLastVertexTexCoord2(uv);
        if (fade)
            SetLastVertexColor(color2);
    }
    PushTriangle(0, 1, 2, m_vert.Count() - 3);
}

void EasyMesh::AppendQuad(float size, int fade)
{
    if (!MakeRoom(4, 6, "a quad"))
        return;
    vec4 color2 = BuildState().color2;
    float h = size * 0.5f;
    struct
    {
        vec3 p;
        int corner;
        bool faded;
    } const corners[4] = {
        { vec3(-h, 0.f, -h), 1, false },
        { vec3(-h, 0.f, +h), 0, false },
        { vec3(+h, 0.f, +h), 2, true },
        { vec3(+h, 0.f, -h), 3, true },
    };
    for (auto const &c : corners)
    {
        PushVertex(c.p);
        SetLastVertexTexCoord(BuildTexCoord(1, c.corner, 0));
        SetLastVertexTexCoord2(BuildTexCoord2(1, c.corner, 0));
        if (fade && c.faded)
            SetLastVertexColor(color2);
    }
    // This corner order makes the face point to +Y, even for a negative size, which only turns the
    // square by 180 degrees.
    PushQuad(0, 1, 2, 3, m_vert.Count() - 4);
    ComputeFlatNormals(m_indices.Count() - 6, 6);
}

} // namespace ruk
