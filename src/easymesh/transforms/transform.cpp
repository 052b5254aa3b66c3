// Moving, turning, scaling, mirroring, jittering and chamfering the current
// range of a mesh.

#include <cmath>

#include "easymesh/easymesh.h"
#include "easymesh/weld.h"
#include "platform/rand.h"

namespace ruk
{

namespace
{

// The normal after scaling by s: normalize(n / s). When a factor is zero
// the division has no value, so take its limit instead: the components on
// the flattened axes dominate whenever n has any, and otherwise they stay
// zero while the other axes scale as usual. The result is never NaN.
vec3 ScaledNormal(vec3 n, vec3 s, vec3 inv)
{
    if (s.x != 0.f && s.y != 0.f && s.z != 0.f)
        return normalize(n * inv);
    vec3 flat(s.x == 0.f ? n.x : 0.f, s.y == 0.f ? n.y : 0.f, s.z == 0.f ? n.z : 0.f);
    if (flat != vec3(0.f))
        return normalize(flat);
    return normalize(vec3(s.x == 0.f ? 0.f : n.x * inv.x, s.y == 0.f ? 0.f : n.y * inv.y,
                          s.z == 0.f ? 0.f : n.z * inv.z));
}

} // namespace

void EasyMesh::Translate(vec3 const &v)
{
    for (int i = Cursor().vertex_start; i < m_vert.Count(); ++i)
        m_vert[i].position += v;
}

void EasyMesh::Rotate(float angle, vec3 const &axis)
{
    mat3 m = mat3::rotate(angle, normalize(axis));
    for (int i = Cursor().vertex_start; i < m_vert.Count(); ++i)
    {
        m_vert[i].position = m * m_vert[i].position;
        m_vert[i].normal = m * m_vert[i].normal;
    }
}

void EasyMesh::RotateX(float angle)
{
    Rotate(angle, vec3(1.f, 0.f, 0.f));
}

void EasyMesh::RotateY(float angle)
{
    Rotate(angle, vec3(0.f, 1.f, 0.f));
}

void EasyMesh::RotateZ(float angle)
{
    Rotate(angle, vec3(0.f, 0.f, 1.f));
}

void EasyMesh::Scale(vec3 const &s)
{
    vec3 inv(s.x == 0.f ? 0.f : 1.f / s.x, s.y == 0.f ? 0.f : 1.f / s.y,
             s.z == 0.f ? 0.f : 1.f / s.z);
    for (int i = Cursor().vertex_start; i < m_vert.Count(); ++i)
    {
        m_vert[i].position *= s;
        m_vert[i].normal = ScaledNormal(m_vert[i].normal, s, inv);
    }

    // A reflection turns the triangles inside out; swapping two corners
    // turns them back.
    if (!BuildState().ignore_winding_on_scale && s.x * s.y * s.z < 0.f)
    {
        for (int i = Cursor().index_start; i + 2 < m_indices.Count(); i += 3)
        {
            uint16_t tmp = m_indices[i];
            m_indices[i] = m_indices[i + 1];
            m_indices[i + 1] = tmp;
        }
    }
}

void EasyMesh::Mirror(vec3 const &s)
{
    MeshCursor &cursor = Cursor();
    int nv = m_vert.Count() - cursor.vertex_start;
    int ni = m_indices.Count() - cursor.index_start;
    if (!MakeRoom(nv, ni, "a mirror"))
        return;

    for (int i = 0; i < nv; ++i)
        PushVertexCopy(cursor.vertex_start + i);
    for (int i = 0; i < ni; ++i)
        m_indices.Push((uint16_t)(m_indices[cursor.index_start + i] + nv));

    // Scale only the copies: the cursor starts at them while it runs.
    cursor.vertex_start += nv;
    cursor.index_start += ni;
    Scale(s);
    Cursor().vertex_start -= nv;
    Cursor().index_start -= ni;
}

void EasyMesh::MirrorX()
{
    Mirror(vec3(-1.f, 1.f, 1.f));
}

void EasyMesh::MirrorY()
{
    Mirror(vec3(1.f, -1.f, 1.f));
}

void EasyMesh::MirrorZ()
{
    Mirror(vec3(1.f, 1.f, -1.f));
}

void EasyMesh::RadialJitter(float r)
{
    int start = Cursor().vertex_start;
    int count = m_vert.Count() - start;

    // Vertices at (nearly) the same place move together: each one either
    // leads (-1) or names the earliest leader it is welded to.
    Array<int> weld;
    FindWeldLeaders(m_vert, start, 0.1f, weld);

    for (int i = 0; i < count; ++i)
    {
        if (weld[i] < 0)
        {
            float f = (float)ruk::rand() * (1.f / 32767.f) * r + 1.f;
            m_vert[start + i].position *= f;
        }
        else
        {
            m_vert[start + i].position = m_vert[start + weld[i]].position;
        }
    }

    ComputeFlatNormals(Cursor().index_start, m_indices.Count() - Cursor().index_start);
}

void EasyMesh::Chamfer(float f)
{
    for (int i = Cursor().index_start; i + 2 < m_indices.Count(); i += 3)
    {
        vec3 c = (m_vert[m_indices[i]].position + m_vert[m_indices[i + 1]].position +
                  m_vert[m_indices[i + 2]].position) *
                 0.33333334f;
        for (int k = 0; k < 3; ++k)
        {
            vec3 &p = m_vert[m_indices[i + k]].position;
            p = p - normalize(p - c) * f;
        }
    }
}

} // namespace ruk
