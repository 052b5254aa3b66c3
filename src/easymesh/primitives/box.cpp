// Boxes: six faces of four vertices each, optionally pushed apart by a
// chamfer whose edge strips and corner triangles close the gaps.

#include "easymesh/easymesh.h"

namespace ruk
{

namespace
{

// Which of the three coordinates the face's two in-plane values go to, and
// the plane's axis and side.
struct BoxFace
{
    int u_axis, v_axis, axis;
    float side;
    int face;
    float corners[4][2]; // signs of the two in-plane values
    int texcorner[4];
};

BoxFace const BoxFaces[6] = {
    { 0,
      1,
      2,
      -1.f,
      0,
      { { -1, -1 }, { -1, +1 }, { +1, +1 }, { +1, -1 } },
      { 3, 1, 0, 2 } }, // back
    { 1,
      2,
      0,
      -1.f,
      1,
      { { -1, +1 }, { +1, +1 }, { +1, -1 }, { -1, -1 } },
      { 3, 1, 0, 2 } }, // left
    { 0,
      1,
      2,
      +1.f,
      2,
      { { +1, -1 }, { +1, +1 }, { -1, +1 }, { -1, -1 } },
      { 3, 1, 0, 2 } }, // front
    { 1,
      2,
      0,
      +1.f,
      3,
      { { -1, -1 }, { +1, -1 }, { +1, +1 }, { -1, +1 } },
      { 3, 1, 0, 2 } }, // right
    { 0,
      2,
      1,
      -1.f,
      5,
      { { -1, +1 }, { -1, -1 }, { +1, -1 }, { +1, +1 } },
      { 3, 1, 0, 2 } }, // bottom
    { 0, 2, 1, +1.f, 4, { { -1, -1 }, { -1, +1 }, { +1, +1 }, { +1, -1 } }, { 3, 1, 0, 2 } }, // top
};

int const EdgeStrips[12][4] = {
    { 0, 3, 18, 17 }, { 4, 7, 17, 16 }, { 8, 11, 16, 19 }, { 12, 15, 19, 18 },
    { 2, 1, 20, 23 }, { 6, 5, 21, 20 }, { 10, 9, 22, 21 }, { 14, 13, 23, 22 },
    { 1, 0, 7, 6 },   { 5, 4, 11, 10 }, { 9, 8, 15, 14 },  { 13, 12, 3, 2 },
};

int const CornerTriangles[8][3] = {
    { 3, 12, 18 }, { 15, 8, 19 }, { 11, 4, 16 }, { 7, 0, 17 },
    { 2, 23, 13 }, { 14, 22, 9 }, { 10, 21, 5 }, { 6, 20, 1 },
};

} // namespace

void EasyMesh::AppendBox(vec3 const &size, float chamf, bool smooth)
{
    if (chamf < 0.f)
    {
        // A negative chamfer cuts into the box instead of growing it.
        AppendBox(size + vec3(2.f * chamf), -chamf, smooth);
        return;
    }

    bool chamfered = chamf != 0.f;
    if (!MakeRoom(24 + (chamfered && !smooth ? 96 : 0), chamfered ? 132 : 36, "a box"))
        return;
    int vbase = m_vert.Count();
    int ibase = m_indices.Count();

    vec3 half = size * 0.5f;
    for (BoxFace const &f : BoxFaces)
    {
        for (int k = 0; k < 4; ++k)
        {
            vec3 p;
            p[f.u_axis] = f.corners[k][0] * half[f.u_axis];
            p[f.v_axis] = f.corners[k][1] * half[f.v_axis];
            p[f.axis] = f.side * (half[f.axis] + chamf);
            PushVertex(p);
            // BuildTexCoord2 follows the same rule: both pairs are equal.
            vec2 uv = BuildTexCoord(2, f.texcorner[k], f.face);
            SetLastVertexTexCoord(uv);
            SetLastVertexTexCoord2(uv);
        }
    }
    for (int k = 0; k < 24; k += 4)
        PushQuad(k, k + 1, k + 2, k + 3, vbase);
    ComputeFlatNormals(ibase, m_indices.Count() - ibase);

    if (!chamfered)
        return;
    int cbase = m_indices.Count();
    for (auto const &s : EdgeStrips)
    {
        if (smooth)
            PushQuad(s[0], s[1], s[2], s[3], vbase);
        else
            PushQuadCopies(s[0], s[1], s[2], s[3], vbase);
    }
    for (auto const &t : CornerTriangles)
    {
        if (smooth)
            PushTriangle(t[0], t[1], t[2], vbase);
        else
            PushTriangleCopies(t[0], t[1], t[2], vbase);
    }
    // Smooth chamfers share the faces' vertices and blend their normals;
    // flat ones get facets of their own.
    if (!smooth)
        ComputeFlatNormals(cbase, m_indices.Count() - cbase);
}

void EasyMesh::AppendSmoothChamfBox(vec3 const &size, float chamf)
{
    AppendBox(size, chamf, true);
}

void EasyMesh::AppendFlatChamfBox(vec3 const &size, float chamf)
{
    AppendBox(size, chamf, false);
}

} // namespace ruk
