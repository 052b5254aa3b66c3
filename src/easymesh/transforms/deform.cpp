// Taper, twist, shear, stretch and bend: one kernel that moves each vertex
// of the current range by a function of one of its coordinates.

#include <cmath>

#include "easymesh/easymesh.h"

namespace ruk
{

namespace
{

// These values index the components of a vec3 and feed the modulo arithmetic in Deform, so they
// must stay 0, 1, 2 in x, y, z order.
enum Axis
{
    X = 0,
    Y = 1,
    Z = 2,
};

vec3 UnitAxis(int axis)
{
    vec3 v(0.f);
    v[axis] = 1.f;
    return v;
}

} // namespace

// Changes positions from the cursor's vertex_start to the end of the mesh. axis0 picks the
// coordinate that drives the effect; axis1 matters only to Bend, while amount2 and absolute matter
// only to Taper and Shear.
void EasyMesh::Deform(DeformKind kind, int axis0, int axis1, float amount1, float amount2,
                      float offset, bool absolute)
{
    ASSERT(axis0 >= 0 && axis0 < 3);
    ASSERT(axis1 >= 0 && axis1 < 3);
    // The other two axes in cyclic order: X gives Y and Z, Y gives Z and X, Z gives X and Y.
    int k1 = (axis0 + 1) % 3;
    int k2 = (axis0 + 2) % 3;
    for (int i = Cursor().vertex_start; i < m_vert.Count(); ++i)
    {
        vec3 &p = m_vert[i].position;
        switch (kind)
        {
        case DeformKind::Taper:
        {
            // p[axis0] is never written here, so both factors come from the same v. With amount1
            // -0.5 and offset 0, v = 1 halves p[k1], while v = 3 gives -0.5, which is clamped to 0
            // and puts the vertex at 0 on that axis.
            float v = absolute ? std::fabs(p[axis0]) : p[axis0];
            // A factor below zero would turn the section inside out: clamp.
            float f1 = v * amount1 + offset + 1.f;
            p[k1] = p[k1] * (f1 > 0.f ? f1 : 0.f);
            float f2 = v * amount2 + offset + 1.f;
            p[k2] = p[k2] * (f2 > 0.f ? f2 : 0.f);
            break;
        }
        case DeformKind::Shear:
        {
            float v = absolute ? std::fabs(p[axis0]) : p[axis0];
            // The offset is added even where v is 0, so it slides the whole range: v = 2, amount1
            // 0.5 and offset 1 move p[k1] by 2.
            p[k1] = p[k1] + (v * amount1 + offset);
            p[k2] = p[k2] + (v * amount2 + offset);
            break;
        }
        case DeformKind::Twist:
            // The angle varies along the axis of rotation: amount1 10 and offset 5 give 35 at
            // coordinate 3. Turning about axis0 itself keeps p[axis0], up to rounding.
            p = mat3::rotate(p[axis0] * amount1 + offset, UnitAxis(axis0)) * p;
            break;
        case DeformKind::Bend:
            // Turning about another axis changes p[axis0] too; the angle still uses the old
            // coordinate, because the right side is evaluated before p is assigned.
            p = mat3::rotate(p[axis0] * amount1 + offset, UnitAxis(axis1)) * p;
            break;
        case DeformKind::Stretch:
            // Only the normals are recomputed.
            break;
        }
    }
    // Runs after the loop because a triangle's normal depends on all three corners, which must
    // have reached their final places.
    ComputeFlatNormals(Cursor().index_start, m_indices.Count() - Cursor().index_start);
}

// The Y variants swap their two amounts so that the first always drives the
// lower-lettered of the other two axes.
void EasyMesh::TaperX(float a, float b, float off, bool absolute)
{
    Deform(DeformKind::Taper, X, X, a, b, off, absolute);
}

void EasyMesh::TaperY(float a, float b, float off, bool absolute)
{
    // For Y the kernel's k1 is Z and k2 is X, so passing b first makes a scale X and b scale Z.
    Deform(DeformKind::Taper, Y, Y, b, a, off, absolute);
}

void EasyMesh::TaperZ(float a, float b, float off, bool absolute)
{
    Deform(DeformKind::Taper, Z, Z, a, b, off, absolute);
}

void EasyMesh::TwistX(float t, float off)
{
    Deform(DeformKind::Twist, X, X, t, t, off, false);
}

void EasyMesh::TwistY(float t, float off)
{
    Deform(DeformKind::Twist, Y, Y, t, t, off, false);
}

void EasyMesh::TwistZ(float t, float off)
{
    Deform(DeformKind::Twist, Z, Z, t, t, off, false);
}

void EasyMesh::ShearX(float a, float b, float off, bool absolute)
{
    Deform(DeformKind::Shear, X, X, a, b, off, absolute);
}

void EasyMesh::ShearY(float a, float b, float off, bool absolute)
{
    Deform(DeformKind::Shear, Y, Y, b, a, off, absolute);
}

void EasyMesh::ShearZ(float a, float b, float off, bool absolute)
{
    Deform(DeformKind::Shear, Z, Z, a, b, off, absolute);
}

void EasyMesh::StretchX(float a, float b, float off)
{
    Deform(DeformKind::Stretch, X, X, a, b, off, false);
}

void EasyMesh::StretchY(float a, float b, float off)
{
    Deform(DeformKind::Stretch, Y, Y, b, a, off, false);
}

void EasyMesh::StretchZ(float a, float b, float off)
{
    Deform(DeformKind::Stretch, Z, Z, a, b, off, false);
}

void EasyMesh::BendXY(float t, float off)
{
    // The first letter names the coordinate that sets the angle, the second the axis turned about:
    // with t = 10 and off = 0, a vertex at x = 2 turns by 20 about Y.
    Deform(DeformKind::Bend, X, Y, t, t, off, false);
}

void EasyMesh::BendXZ(float t, float off)
{
    Deform(DeformKind::Bend, X, Z, t, t, off, false);
}

void EasyMesh::BendYX(float t, float off)
{
    Deform(DeformKind::Bend, Y, X, t, t, off, false);
}

void EasyMesh::BendYZ(float t, float off)
{
    Deform(DeformKind::Bend, Y, Z, t, t, off, false);
}

void EasyMesh::BendZX(float t, float off)
{
    Deform(DeformKind::Bend, Z, X, t, t, off, false);
}

void EasyMesh::BendZY(float t, float off)
{
    Deform(DeformKind::Bend, Z, Y, t, t, off, false);
}

} // namespace ruk
