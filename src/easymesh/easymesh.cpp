/*
 * Builds up a mesh as one vertex list and one list of 16-bit indices into it. The methods here
 * that append copies or midpoints first go through MakeRoom, which checks both limits and grows
 * the lists, so a mesh that would grow too large is marked failed and gets nothing more from them.
 * Flat normals are computed afterwards, from triangles already in the index list, and texture
 * corners come from a plain lookup that touches no mesh data.
 */
#include "easymesh/easymesh.h"

#include <algorithm>
#include <cinttypes>

#include "ruk/base/log.h"

namespace ruk
{

namespace
{

// The index list stays far below what an int count can hold; no sane mesh
// of 65,536 vertices needs more than a few hundred thousand indices.
constexpr int64_t MaxIndices = int64_t(1) << 24;

// Grows a list to hold `count` (at most `limit`) elements. Doubling, from a
// first block of a thousand, keeps many small additions linear and makes
// few large moves for lists that end near the limit.
template <typename T> void ReserveFor(Array<T> &list, int64_t count, int64_t limit)
{
    // The caller must have checked count against limit, as the clamp below would otherwise reserve
    // less than count. From an empty list a request for 3 reserves 1024, and a later one for 1025
    // reserves 2048.
    if (count <= list.Reserved())
        return;
    int64_t grown = std::max<int64_t>(2 * (int64_t)list.Reserved(), 1024);
    list.Reserve((int)std::min(std::max(count, grown), limit));
}

} // namespace

EasyMesh::EasyMesh()
{
    m_cursors.Push(MeshCursor{ 0, 0 });
}

EasyMesh::~EasyMesh()
{
    ReleaseGpuData();
    delete m_state;
}

// Both totals are checked before either list grows, so a refusal leaves the lists as they were.
// Negative amounts count as zero, and the sums are 64-bit so that a huge request cannot wrap past
// the limits.
bool EasyMesh::MakeRoom(int64_t vertices, int64_t indices, char const *what)
{
    if (HasFailed())
        return false;
    int64_t vneed = (int64_t)m_vert.Count() + std::max<int64_t>(vertices, 0);
    int64_t ineed = (int64_t)m_indices.Count() + std::max<int64_t>(indices, 0);
    if (vneed > MaxVertices)
    {
        Log::Error("EasyMesh: %s needs %" PRId64 " vertices in one mesh, more than the limit of "
                   "%d that 16-bit indices can address\n",
                   what, vneed, MaxVertices);
        m_failure = MeshFailure::Limit;
        return false;
    }
    if (ineed > MaxIndices)
    {
        Log::Error("EasyMesh: %s needs %" PRId64 " indices in one mesh, more than the limit of "
                   "%" PRId64 "\n",
                   what, ineed, MaxIndices);
        m_failure = MeshFailure::Limit;
        return false;
    }
    ReserveFor(m_vert, vneed, MaxVertices);
    ReserveFor(m_indices, ineed, MaxIndices);
    return true;
}

void EasyMesh::MeshOpen()
{
    m_cursors.Push(MeshCursor{ m_vert.Count(), m_indices.Count() });
}

void EasyMesh::MeshClose()
{
    m_cursors.Pop();
}

void EasyMesh::SetColor(vec4 const &color)
{
    BuildState().color = color;
}

void EasyMesh::SetBgColor(vec4 const &color)
{
    BuildState().color2 = color;
}

void EasyMesh::ToggleScaleWinding()
{
    BuildState().ignore_winding_on_scale = !BuildState().ignore_winding_on_scale;
}

void EasyMesh::PushVertexCopy(int i)
{
    // Copied out before MakeRoom, which may move the list and leave a reference into it dangling.
    MeshVertex v = m_vert[i];
    if (!MakeRoom(1, 0, "a vertex copy"))
        return;
    m_vert.Push(v);
}

// Blends halfway between the two vertices, except for reserved_ints, which come from j, so the
// order of the arguments matters. The normal is not rescaled: (1,0,0) and (0,1,0) give
// (0.5,0.5,0).
void EasyMesh::PushMidpointVertex(int i, int j)
{
    MeshVertex const &a = m_vert[i];
    MeshVertex const &b = m_vert[j];
    MeshVertex v;
    v.position = a.position + (b.position - a.position) * 0.5f;
    v.normal = a.normal + (b.normal - a.normal) * 0.5f;
    v.color = a.color + (b.color - a.color) * 0.5f;
    v.texcoord = a.texcoord + (b.texcoord - a.texcoord) * 0.5f;
    v.reserved_floats = a.reserved_floats + (b.reserved_floats - a.reserved_floats) * 0.5f;
    for (int k = 0; k < 4; ++k)
        v.reserved_ints[k] = b.reserved_ints[k];
    if (!MakeRoom(1, 0, "a midpoint vertex"))
        return;
    m_vert.Push(v);
}

void EasyMesh::PushTriangleCopies(int i1, int i2, int i3, int base)
{
    // Check all three copies first so that no index is left without its
    // vertex.
    if (!MakeRoom(3, 3, "a triangle of copies"))
        return;
    int const corners[3] = { i1, i2, i3 };
    for (int i : corners)
    {
        // The count before the push is the index the copy is about to get, so this must come
        // first.
        m_indices.Push((uint16_t)m_vert.Count());
        PushVertexCopy(base + i);
    }
}

void EasyMesh::PushQuad(int i1, int i2, int i3, int i4, int base)
{
    PushTriangle(i1, i2, i3, base);
    // The shared diagonal runs from i3 to i1 in the first triangle and from i1 to i3 here, which
    // gives both halves the same winding.
    PushTriangle(i4, i1, i3, base);
}

void EasyMesh::PushQuadCopies(int i1, int i2, int i3, int i4, int base)
{
    if (!MakeRoom(6, 6, "a quad of copies"))
        return;
    int const corners[6] = { i1, i2, i3, i4, i1, i3 };
    for (int i : corners)
    {
        m_indices.Push((uint16_t)m_vert.Count());
        PushVertexCopy(base + i);
    }
}

void EasyMesh::ComputeFlatNormals(int first, int count)
{
    if (count <= 0)
        return;
    // Here count is in indices and should be a multiple of 3, since a remainder is rounded up to a
    // whole triangle: 6 gives two rounds, 7 gives three. A vertex shared by several triangles
    // keeps the normal of the last one.
    for (int t = 0; t <= (count - 1) / 3; ++t)
    {
        int k = first + 3 * t;
        MeshVertex &v0 = m_vert[m_indices[k]];
        MeshVertex &v1 = m_vert[m_indices[k + 1]];
        MeshVertex &v2 = m_vert[m_indices[k + 2]];
        vec3 n = normalize(cross(v1.position - v0.position, v2.position - v0.position));
        v0.normal = n;
        v1.normal = n;
        v2.normal = n;
    }
}

vec2 EasyMesh::BuildTexCoord(int layout, int corner, int face)
{
    // The empty rectangle stays for any other layout, or a face outside 0 to 5 in layout 2, and
    // puts every corner at (0,0).
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    if (layout == 1)
    {
        x1 = 1.f;
        y1 = 1.f;
    }
    else if (layout == 2)
    {
        // Box layout: faces 0 and 2 share the lower left quarter of the
        // texture, 1 and 3 the lower right; 4 and 5 have a quarter each.
        static float const rects[6][4] = {
            { 0.f, 0.f, 0.5f, 0.5f }, { 0.5f, 0.f, 1.f, 0.5f }, { 0.f, 0.f, 0.5f, 0.5f },
            { 0.5f, 0.f, 1.f, 0.5f }, { 0.f, 0.5f, 0.5f, 1.f }, { 0.5f, 0.5f, 1.f, 1.f },
        };
        if (face >= 0 && face < 6)
        {
            x0 = rects[face][0];
            y0 = rects[face][1];
            x1 = rects[face][2];
            y1 = rects[face][3];
        }
    }
    // Bit 0 of the corner picks the right side and bit 1 the upper y, so layout 2, face 4, corner
    // 3 gives (0.5,1).
    switch (corner)
    {
    case 0:
        return vec2(x0, y0);
    case 1:
        return vec2(x1, y0);
    case 2:
        return vec2(x0, y1);
    case 3:
        return vec2(x1, y1);
    default:
        return vec2(0.f, 0.f);
    }
}

vec2 EasyMesh::BuildTexCoord2(int layout, int corner, int face)
{
    return BuildTexCoord(layout, corner, face);
}

} // namespace ruk
