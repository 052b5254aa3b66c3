#include "easymesh/csg/intersect.h"

#include <algorithm>
#include <cmath>

namespace ruk
{

namespace
{

bool Near(vec3 a, vec3 b)
{
    return length(a - b) < CSG_EPSILON;
}

// Moller-Trumbore with the ray parameter t (in units of dir) handed back;
// `edge` widens the far bounds of u and u + v, `start` the near bound of t.
// `relative` measures the parallel test against the sizes involved.
bool RayTriangleParam(vec3 r, vec3 dir, vec3 t0, vec3 t1, vec3 t2, vec3 &hit, float &t,
                      float edge = 0.f, float start = CSG_EPSILON, bool relative = false)
{
    vec3 e1 = t1 - t0, e2 = t2 - t0;
    vec3 pvec = cross(dir, e2);
    float det = dot(e1, pvec);
    float limit = relative ? CSG_EPSILON * length(dir) * length(e1) * length(e2) : CSG_EPSILON;
    if (det > -limit && det < limit)
        return false;
    vec3 tvec = r - t0;
    float u = dot(tvec, pvec) / det;
    if (u < -CSG_EPSILON || u > 1.f + edge)
        return false;
    vec3 qvec = cross(tvec, e1);
    float v = dot(dir, qvec) / det;
    if (v < -CSG_EPSILON || u + v > 1.f + edge)
        return false;
    t = dot(e2, qvec) / det;
    if (t <= start)
        return false;
    hit = t0 + e1 * u + e2 * v;
    return true;
}

} // namespace

vec3 PlaneNormal(vec3 p0, vec3 p1, vec3 p2)
{
    return cross(normalize(p1 - p0), normalize(p2 - p1));
}

bool SegmentPlaneHit(vec3 a, vec3 b, vec3 o, vec3 n, vec3 &hit)
{
    float d = dot(n, b - a);
    if (d > -CSG_EPSILON && d < CSG_EPSILON)
        return false;
    float da = dot(n, a - o);
    if (da * dot(n, b - o) > 0.f)
        return false;
    float t = -da * dot(n, n) / d;
    if (t < -CSG_EPSILON || t > 1.f)
        return false;
    hit = a + (b - a) * t;
    return true;
}

bool RayTriangleHit(vec3 r, vec3 dir, vec3 t0, vec3 t1, vec3 t2, vec3 &hit)
{
    float t;
    return RayTriangleParam(r, dir, t0, t1, t2, hit, t);
}

bool TriangleTriangleHit(vec3 a0, vec3 a1, vec3 a2, vec3 b0, vec3 b1, vec3 b2, vec3 &c0, vec3 &c1)
{
    vec3 na = PlaneNormal(a0, a1, a2), nb = PlaneNormal(b0, b1, b2);
    if (std::fabs(dot(na, nb)) == 1.f)
        return false;

    vec3 const corner[6] = { a0, a1, a2, b0, b1, b2 };
    int held = 0;
    for (int e = 0; e < 6 && held < 2; ++e)
    {
        int first = e < 3 ? 0 : 3;
        vec3 from = corner[first + e % 3], to = corner[first + (e + 1) % 3];
        vec3 const *tri = e < 3 ? corner + 3 : corner;
        vec3 p;
        float t;
        // An edge is a segment, ends included: a hit past its far end is not
        // on the triangle (cutting there would split faces nothing crosses),
        // and one at its start is where two triangles touch. A triangle's
        // three edges get the same tolerance, so that touching another
        // along an edge counts whichever edge it is. And the parallel test
        // is on the angle: the determinant shrinks with the cube of the
        // size, and small triangles would never meet at all.
        if (!RayTriangleParam(from, to - from, tri[0], tri[1], tri[2], p, t, CSG_EPSILON,
                              -CSG_EPSILON, true) ||
            t > 1.f + CSG_EPSILON)
            continue;
        for (int k = 0; k < 6; ++k)
            if (Near(p, corner[k]))
            {
                p = corner[k];
                break;
            }
        if (held == 0)
        {
            c0 = p;
            held = 1;
        }
        else if (length(p - c0) > CSG_EPSILON)
        {
            c1 = p;
            held = 2;
        }
    }
    return held == 2;
}

int SegmentSegmentHit(vec3 a0, vec3 a1, vec3 b0, vec3 b1, vec3 &hit)
{
    vec3 da = normalize(a1 - a0), db = normalize(b1 - b0);
    if (length(cross(da, db)) < CSG_EPSILON)
        return 0;

    // Closest points of the lines a0 + da s and b0 + db t (unit directions).
    vec3 w = a0 - b0;
    float b = dot(da, db), d = dot(da, w), e = dot(db, w);
    // 1 - b*b loses every digit for nearly parallel lines; |da x db|^2 keeps them.
    float denom = sqlength(cross(da, db));
    float s = (b * e - d) / denom, t = (e - b * d) / denom;
    vec3 p = a0 + da * s, q = b0 + db * t;
    if (sqlength(p - q) >= CSG_EPSILON)
        return 0;

    float l = Near(p, a1) || Near(p, a0) ? -1.f : dot(a1 - p, a0 - p);
    float m = Near(p, b0) || Near(p, b1) ? -1.f : dot(b0 - p, b1 - p);
    hit = p;
    if (l < 0.f)
        return m < 0.f ? 1 : 3;
    return m < 0.f ? 4 : 2;
}

bool ChordCrossings(vec3 const t[3], vec3 c0, vec3 c1, vec3 hit[2], int edge[2])
{
    int found = 0;
    for (int i = 0; i < 3 && found < 2; ++i)
    {
        vec3 p;
        int code = SegmentSegmentHit(t[i], t[(i + 1) % 3], c0, c1, p);
        // A line through a corner meets both edges of that corner there:
        // counting it twice would leave the other crossing out, and the
        // piece would go on uncut, on one side only.
        if ((code == 1 || code == 3) && !(found == 1 && Near(p, hit[0])))
        {
            hit[found] = p;
            edge[found] = i;
            ++found;
        }
    }
    return found == 2;
}

bool TrianglesApart(vec3 const a[3], vec3 const b[3], float margin)
{
    // In double precision, so that rounding cannot close a gap of the
    // margin's size.
    double p[2][3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            p[0][i][k] = a[i][k], p[1][i][k] = b[i][k];
    double edge[2][3][3];
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                edge[t][i][k] = p[t][(i + 1) % 3][k] - p[t][i][k];
    auto apart_along = [&](double const axis[3])
    {
        double const length2 = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
        if (length2 < 1e-30)
            return false;
        double lo[2] = { INFINITY, INFINITY }, hi[2] = { -INFINITY, -INFINITY };
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 3; ++i)
            {
                double const d = p[t][i][0] * axis[0] + p[t][i][1] * axis[1] + p[t][i][2] * axis[2];
                lo[t] = std::min(lo[t], d);
                hi[t] = std::max(hi[t], d);
            }
        double const gap = std::max(lo[1] - hi[0], lo[0] - hi[1]);
        return gap > 0 && gap * gap > (double)margin * margin * length2;
    };
    auto cross = [](double const u[3], double const v[3], double out[3])
    {
        out[0] = u[1] * v[2] - u[2] * v[1];
        out[1] = u[2] * v[0] - u[0] * v[2];
        out[2] = u[0] * v[1] - u[1] * v[0];
    };
    double axis[3];
    for (int t = 0; t < 2; ++t)
    {
        cross(edge[t][0], edge[t][1], axis);
        if (apart_along(axis))
            return true;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            cross(edge[0][i], edge[1][j], axis);
            if (apart_along(axis))
                return true;
        }
    return false;
}

} // namespace ruk
