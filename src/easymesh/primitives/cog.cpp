// The cog wheel: a ring with a hole and n teeth, its top at y = +h/2 with
// the top radii and its bottom at y = -h/2 with the bottom radii.
//
// Tooth 0 is drawn as twelve profile points (six per face), which the
// wheel then turns on by one tooth period per tooth; every tooth takes
// three copies of each point, one for the cap and one for each wall the
// point bounds, so that each surface gets its own face normals and its own
// place in the texture.

#include <algorithm>
#include <cmath>

#include "easymesh/easymesh.h"

namespace ruk
{

namespace
{

// One face of the wheel: the radius of its hole, of its root circle, and
// how far the teeth reach beyond the root.
struct FaceRadii
{
    float hole, root, tooth;
};

// The six profile points of one face of tooth 0, at height y: the hole
// edge and the root circle over the first half-period (0 to theta), then
// the tooth's two top corners, at theta (1 + sidemul) and theta (2 - sidemul).
// `half` turns by theta, `rise` by theta sidemul and `fall` by -2 theta
// sidemul.
void FaceProfile(FaceRadii const &r, float y, mat3 const &half, mat3 const &rise, mat3 const &fall,
                 vec3 *p)
{
    p[0] = vec3(r.hole, y, 0.f);
    p[1] = half * p[0];
    p[2] = vec3(r.root, y, 0.f);
    p[3] = half * p[2];
    p[4] = rise * (half * vec3(r.root + r.tooth, y, 0.f));
    p[5] = fall * (half * p[4]);
}

// A rectangle of the texture (width, height and offsets) for one wall.
struct WallRect
{
    float w, h, ox, oy;
};

// The wall of length `len` and height `h` fitted into the unit square,
// centred, keeping its aspect.
WallRect FitWall(float len, float h)
{
    if (len <= h)
        return { len / h, 1.f, 0.5f - (len / h) * 0.5f, 0.f };
    return { 1.f, h / len, 0.f, 0.5f - (h / len) * 0.5f };
}

void Halve(WallRect &r)
{
    r.w *= 0.5f, r.h *= 0.5f, r.ox *= 0.5f, r.oy *= 0.5f;
}

// The lengths of the three segments of a face's outer profile, from its
// four points: root arc, rising flank, tip. Returns the length of the
// outer wall over one period, where the falling flank mirrors the rising
// one.
float OuterProfile(vec3 const *q, float g[3])
{
    g[0] = length(q[1] - q[0]);
    g[1] = length(q[2] - q[1]);
    g[2] = length(q[3] - q[2]);
    return g[0] + 2.f * g[1] + g[2];
}

// Where the cog's surfaces lie in the texture: both caps side by side in
// the upper half, the hole wall and the unrolled outer wall fitted into
// the rest.
struct CogTexture
{
    float rmax; // the radius that reaches the edge of a cap's circle
    vec2 top_centre, bottom_centre;
    vec2 wall[12];          // per profile point, on the hole or outer wall
    vec2 outer_wall_end[2]; // the far end of the unrolled outer wall: top, bottom
};

CogTexture LayOutTexture(vec3 const p[12], FaceRadii const &top, FaceRadii const &bottom, float h)
{
    CogTexture t;
    t.rmax = std::max(std::max(top.hole, bottom.hole),
                      std::max(top.root + top.tooth, bottom.root + bottom.tooth));
    t.top_centre = vec2(0.25f, 0.75f);
    t.bottom_centre = vec2(0.75f, 0.75f);

    // The outer wall is unrolled as long as the longer of the two faces'.
    float top_g[3], bottom_g[3];
    float const top_total = OuterProfile(p + 2, top_g);
    float const bottom_total = OuterProfile(p + 8, bottom_g);
    float const *g = top_total >= bottom_total ? top_g : bottom_g;
    float const tot = top_total >= bottom_total ? top_total : bottom_total;
    float const s1 = g[1] / tot, s2 = g[2] / tot;

    WallRect hole = FitWall(length(p[1] - p[0]), h);
    WallRect outer = FitWall(tot, h);
    if (hole.w + outer.w >= 0.5f)
    {
        if (hole.h + outer.h >= 0.5f)
        {
            Halve(hole);
            Halve(outer);
            hole.ox += 0.5f;
        }
        else
        {
            hole.oy = 0.f;
            outer.oy = 0.5f - outer.h;
        }
    }
    else
    {
        outer.ox = 0.5f - outer.w;
        hole.ox = 0.f;
        t.top_centre = vec2(0.75f, 0.25f);
    }

    float const a = 1.f - s1, b = a - s2;
    t.wall[0] = vec2(hole.w * 0.f + hole.ox, hole.oy + hole.h * 0.f);
    t.wall[1] = vec2(hole.w + hole.ox, hole.oy + hole.h * 0.f);
    t.wall[6] = vec2(hole.w * 0.f + hole.ox, hole.h + hole.oy);
    t.wall[7] = vec2(hole.w + hole.ox, hole.h + hole.oy);
    t.wall[2] = vec2(outer.w * 0.f + outer.ox, outer.oy + outer.h * 0.f);
    t.wall[3] = vec2((b - s1) * outer.w + outer.ox, outer.oy + outer.h * 0.f);
    t.wall[4] = vec2(b * outer.w + outer.ox, outer.oy + outer.h * 0.f);
    t.wall[5] = vec2(a * outer.w + outer.ox, outer.oy + outer.h * 0.f);
    for (int k = 8; k < 12; ++k)
        t.wall[k] = vec2(t.wall[k - 6].x, outer.oy + outer.h);
    t.outer_wall_end[0] = vec2(outer.w + outer.ox, outer.h * 0.f + outer.oy);
    t.outer_wall_end[1] = vec2(outer.w + outer.ox, outer.h * 1.f + outer.oy);
    return t;
}

// The texture place of copy `copy` of profile point `pt`, at `point`: the
// caps are mapped from above (the bottom one mirrored), the walls unrolled.
vec2 TexCoordOf(CogTexture const &t, vec3 const &point, int pt, int copy)
{
    if (copy == 0)
    {
        vec2 q(point.x / t.rmax, point.z / t.rmax);
        vec2 centre = t.top_centre;
        if (pt >= 6)
        {
            q = -q;
            centre = t.bottom_centre;
        }
        return vec2(q.x * 0.25f + centre.x, q.y * 0.25f + centre.y);
    }
    // The falling flank ends where the next tooth's root arc starts: at the
    // far end of the unrolled wall rather than back at its start.
    if (copy == 2 && pt == 2)
        return t.outer_wall_end[0];
    if (copy == 2 && pt == 8)
        return t.outer_wall_end[1];
    return t.wall[pt];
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

constexpr int VerticesPerTooth = 36;
constexpr int IndicesPerTooth = 6 * 12; // twelve quads

// The vertices of one tooth at the profile `p`: three copies of each point
// in point order, the bottom face's in the second colour.
void PushToothVertices(EasyMesh &mesh, vec3 const p[12], CogTexture const &texture,
                       vec4 const &color2)
{
    for (int m = 0; m < VerticesPerTooth; ++m)
    {
        int const pt = m / 3, copy = m % 3;
        mesh.PushVertex(p[pt]);
        vec2 const uv = TexCoordOf(texture, p[pt], pt, copy);
        mesh.SetLastVertexTexCoord(uv);
        mesh.SetLastVertexTexCoord2(uv);
        if (pt >= 6)
            mesh.SetLastVertexColor(color2);
    }
}

// The twelve quads of one tooth, between its vertices (from `tooth` on,
// relative to base) and the next tooth's (from `next` on), which that
// tooth's vertices fill in later; the last tooth's next is the first.
void PushToothQuads(EasyMesh &mesh, int tooth, int next, int base)
{
    for (CogQuad const &quad : CogQuads)
    {
        int i[4];
        for (int c = 0; c < 4; ++c)
            i[c] = (quad.c[c].next ? next : tooth) + 3 * quad.c[c].point + quad.c[c].copy;
        mesh.PushQuad(i[0], i[1], i[2], i[3], base);
    }
}

} // namespace

void EasyMesh::AppendCog(int nbsides, float height, float d10, float d20, float d1, float d2,
                         float d12, float d22, float sidemul, int offset)
{
    int n = nbsides;
    if (n <= 0)
        return;
    int64_t teeth = std::min(n, 1 << 20);
    if (!MakeRoom(VerticesPerTooth * teeth, IndicesPerTooth * teeth, "a cog"))
        return;
    int vbase = m_vert.Count();
    int ibase = m_indices.Count();

    FaceRadii const top = { d10 * 0.5f, d1 * 0.5f, d12 * 0.5f };
    FaceRadii const bottom = { d20 * 0.5f, d2 * 0.5f, d22 * 0.5f };
    // Teeth of negative length at the top turn the wheel upside down.
    float const h = top.tooth < 0.f ? -height : height;

    float const theta = 180.f / (float)n;
    mat3 const half = mat3::rotate(theta, 0.f, 1.f, 0.f);
    mat3 const rise = mat3::rotate(sidemul * 180.f / (float)n, 0.f, 1.f, 0.f);
    mat3 const fall = mat3::rotate(sidemul * -360.f / (float)n, 0.f, 1.f, 0.f);
    vec3 p[12];
    FaceProfile(top, h * 0.5f, half, rise, fall, p);
    FaceProfile(bottom, h * -0.5f, half, rise, fall, p + 6);
    // An odd offset turns the wheel by half a tooth period.
    if (offset & 1)
        for (vec3 &q : p)
            q = half * q;

    CogTexture const texture = LayOutTexture(p, top, bottom, h);
    vec4 const color2 = BuildState().color2;
    mat3 const period = half * half;
    for (int k = 0; k < n; ++k)
    {
        PushToothVertices(*this, p, texture, color2);
        PushToothQuads(*this, VerticesPerTooth * k, VerticesPerTooth * ((k + 1) % n), vbase);
        for (vec3 &q : p)
            q = period * q;
    }

    ComputeFlatNormals(ibase, m_indices.Count() - ibase);
}

} // namespace ruk
