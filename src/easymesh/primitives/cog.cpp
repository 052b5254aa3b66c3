// The cog wheel: a ring with a hole and n teeth, its top at y = +h/2 with
// the top radii and its bottom at y = -h/2 with the bottom radii.

#include <algorithm>
#include <cmath>

#include "easymesh/easymesh.h"

namespace ruk
{

namespace
{

// A fitted rectangle (width, height, x and y offsets) in the texture for a
// wall of length `len` and height `h`, keeping its aspect.
void FitWall(float len, float h, float &w, float &ht, float &ox, float &oy)
{
    if (len <= h)
    {
        w = len / h;
        ht = 1.f;
        ox = 0.5f - (len / h) * 0.5f;
        oy = 0.f;
    }
    else
    {
        w = 1.f;
        ht = h / len;
        ox = 0.f;
        oy = 0.5f - (h / len) * 0.5f;
    }
}

// One quad corner: profile point, vertex copy and whether it is on the
// next tooth.
struct CogCorner
{
    int point, copy;
    bool next;
};

struct CogQuad
{
    CogCorner c[4];
};

constexpr bool T = false, N = true;

CogQuad const CogQuads[12] = {
    { { { 0, 0, T }, { 2, 0, T }, { 3, 0, T }, { 1, 0, T } } },   // top ring, first half
    { { { 7, 0, T }, { 9, 0, T }, { 8, 0, T }, { 6, 0, T } } },   // bottom ring, first half
    { { { 1, 0, T }, { 3, 0, T }, { 2, 0, N }, { 0, 0, N } } },   // top ring, second half
    { { { 6, 0, N }, { 8, 0, N }, { 9, 0, T }, { 7, 0, T } } },   // bottom ring, second half
    { { { 3, 0, T }, { 4, 0, T }, { 5, 0, T }, { 2, 0, N } } },   // top of the tooth
    { { { 8, 0, N }, { 11, 0, T }, { 10, 0, T }, { 9, 0, T } } }, // bottom of the tooth
    { { { 0, 1, T }, { 1, 1, T }, { 7, 1, T }, { 6, 1, T } } },   // hole wall, first half
    { { { 1, 2, T }, { 0, 2, N }, { 6, 2, N }, { 7, 2, T } } },   // hole wall, second half
    { { { 3, 1, T }, { 2, 1, T }, { 8, 1, T }, { 9, 1, T } } },   // outer wall between teeth
    { { { 4, 1, T }, { 3, 2, T }, { 9, 2, T }, { 10, 1, T } } },  // rising flank
    { { { 5, 1, T }, { 4, 2, T }, { 10, 2, T }, { 11, 1, T } } }, // tooth tip
    { { { 2, 2, N }, { 5, 2, T }, { 11, 2, T }, { 8, 2, N } } },  // falling flank
};

} // namespace

void EasyMesh::AppendCog(int nbsides, float height, float d10, float d20, float d1, float d2,
                         float d12, float d22, float sidemul, int offset)
{
    int n = nbsides;
    if (n <= 0)
        return;
    int64_t teeth = std::min(n, 1 << 20);
    if (!MakeRoom(36 * teeth, 72 * teeth, "a cog"))
        return;
    int vbase = m_vert.Count();
    int ibase = m_indices.Count();

    float r10 = d10 * 0.5f, r20 = d20 * 0.5f, r1 = d1 * 0.5f, r2 = d2 * 0.5f;
    float r12 = d12 * 0.5f, r22 = d22 * 0.5f;
    float h = r12 < 0.f ? -height : height;
    float yt = h * 0.5f, yb = h * -0.5f;

    float theta = 180.f / (float)n;
    mat3 m1 = mat3::rotate(theta, 0.f, 1.f, 0.f);
    mat3 m2 = mat3::rotate(sidemul * 180.f / (float)n, 0.f, 1.f, 0.f);
    mat3 m3 = mat3::rotate(sidemul * -360.f / (float)n, 0.f, 1.f, 0.f);

    vec3 p[12];
    p[0] = vec3(r10, yt, 0.f);
    p[1] = m1 * p[0];
    p[2] = vec3(r1, yt, 0.f);
    p[3] = m1 * p[2];
    p[4] = m2 * (m1 * vec3(r1 + r12, yt, 0.f));
    p[5] = m3 * (m1 * p[4]);
    p[6] = vec3(r20, yb, 0.f);
    p[7] = m1 * p[6];
    p[8] = vec3(r2, yb, 0.f);
    p[9] = m1 * p[8];
    p[10] = m2 * (m1 * vec3(r2 + r22, yb, 0.f));
    p[11] = m3 * (m1 * p[10]);

    if (offset & 1)
        for (vec3 &q : p)
            q = m1 * q;

    mat3 mt = m1 * m1;

    // Texture layout: both caps side by side in the upper half, the hole
    // wall and the unrolled outer wall fitted into the rest.
    float rmax = std::max(std::max(r10, r20), std::max(r1 + r12, r2 + r22));
    float hole = length(p[1] - p[0]);
    float top[3] = { length(p[3] - p[2]), length(p[4] - p[3]), length(p[5] - p[4]) };
    float bottom[3] = { length(p[9] - p[8]), length(p[10] - p[9]), length(p[11] - p[10]) };
    float top_total = top[0] + 2.f * top[1] + top[2];
    float bottom_total = bottom[0] + 2.f * bottom[1] + bottom[2];
    float const *g = top_total >= bottom_total ? top : bottom;
    float tot = top_total >= bottom_total ? top_total : bottom_total;
    float s1 = g[1] / tot, s2 = g[2] / tot;

    vec2 ct(0.25f, 0.75f), cb(0.75f, 0.75f);
    float w1, h1, ox1, oy1, w2, h2, ox2, oy2;
    FitWall(hole, h, w1, h1, ox1, oy1);
    FitWall(tot, h, w2, h2, ox2, oy2);
    if (w1 + w2 >= 0.5f)
    {
        if (h1 + h2 >= 0.5f)
        {
            w1 *= 0.5f, h1 *= 0.5f, ox1 *= 0.5f, oy1 *= 0.5f;
            w2 *= 0.5f, h2 *= 0.5f, ox2 *= 0.5f, oy2 *= 0.5f;
            ox1 += 0.5f;
        }
        else
        {
            oy1 = 0.f;
            oy2 = 0.5f - h2;
        }
    }
    else
    {
        ox2 = 0.5f - w2;
        ox1 = 0.f;
        ct = vec2(0.75f, 0.25f);
    }

    float a = 1.f - s1, b = a - s2;
    vec2 wall[12];
    wall[0] = vec2(w1 * 0.f + ox1, oy1 + h1 * 0.f);
    wall[1] = vec2(w1 + ox1, oy1 + h1 * 0.f);
    wall[6] = vec2(w1 * 0.f + ox1, h1 + oy1);
    wall[7] = vec2(w1 + ox1, h1 + oy1);
    wall[2] = vec2(w2 * 0.f + ox2, oy2 + h2 * 0.f);
    wall[3] = vec2((b - s1) * w2 + ox2, oy2 + h2 * 0.f);
    wall[4] = vec2(b * w2 + ox2, oy2 + h2 * 0.f);
    wall[5] = vec2(a * w2 + ox2, oy2 + h2 * 0.f);
    for (int k = 8; k < 12; ++k)
        wall[k] = vec2(wall[k - 6].x, oy2 + h2);

    vec4 color2 = BuildState().color2;
    for (int k = 0; k < n; ++k)
    {
        int tooth = 36 * k;
        int next = 36 * ((k + 1) % n);

        // Three copies of each profile point: cap, and two walls.
        for (int m = 0; m < 36; ++m)
        {
            int pt = m / 3, copy = m % 3;
            PushVertex(p[pt]);
            vec2 uv;
            if (copy == 0)
            {
                vec2 q(p[pt].x / rmax, p[pt].z / rmax);
                vec2 centre = ct;
                if (pt >= 6)
                {
                    q = -q;
                    centre = cb;
                }
                uv = vec2(q.x * 0.25f + centre.x, q.y * 0.25f + centre.y);
            }
            else if (copy == 2 && pt == 2)
                uv = vec2(w2 + ox2, h2 * 0.f + oy2); // end of the unrolled outer wall
            else if (copy == 2 && pt == 8)
                uv = vec2(w2 + ox2, h2 * 1.f + oy2);
            else
                uv = wall[pt];
            SetLastVertexTexCoord(uv);
            SetLastVertexTexCoord2(uv);
            if (pt >= 6)
                SetLastVertexColor(color2);
        }

        for (CogQuad const &quad : CogQuads)
        {
            int i[4];
            for (int c = 0; c < 4; ++c)
                i[c] = (quad.c[c].next ? next : tooth) + 3 * quad.c[c].point + quad.c[c].copy;
            PushQuad(i[0], i[1], i[2], i[3], vbase);
        }

        for (vec3 &q : p)
            q = mt * q;
    }

    ComputeFlatNormals(ibase, m_indices.Count() - ibase);
}

} // namespace ruk
