#include "ruk/base/matrix.h"

namespace ruk
{

namespace
{

// 1 / range, or 0 for an empty range, so degenerate projections stay finite.
float GuardedReciprocal(float range)
{
    return range == 0.0f ? 0.0f : 1.0f / range;
}

// The sixteen cofactors of a 4x4 matrix, each the signed 3x3 minor without
// its column and row, expanded along the minor's first row. A minor over
// columns a < b < d and rows p < q < s is
//     m[a][p] (b d) - m[b][p] (a d) + m[d][p] (a b)
// where (x y) = m[x][q] m[y][s] - m[y][q] m[x][s] is a 2x2 determinant over
// rows q and s. Only three row pairs occur, (2 3), (1 3) and (1 2), so the
// 18 2x2 determinants are worked out once and shared; every product and sum
// is the one a minor expanded on its own makes, in the same order, so the
// sharing changes no bit of the result. Written out, as the compiler would
// not unroll the loops at -O2.
struct Cofactors
{
    float c[4][4]; // c[column][row]
};

Cofactors CofactorsOf(mat4 const &m)
{
    float const r23_01 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    float const r23_02 = m[0][2] * m[2][3] - m[2][2] * m[0][3];
    float const r23_03 = m[0][2] * m[3][3] - m[3][2] * m[0][3];
    float const r23_12 = m[1][2] * m[2][3] - m[2][2] * m[1][3];
    float const r23_13 = m[1][2] * m[3][3] - m[3][2] * m[1][3];
    float const r23_23 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    float const r13_01 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    float const r13_02 = m[0][1] * m[2][3] - m[2][1] * m[0][3];
    float const r13_03 = m[0][1] * m[3][3] - m[3][1] * m[0][3];
    float const r13_12 = m[1][1] * m[2][3] - m[2][1] * m[1][3];
    float const r13_13 = m[1][1] * m[3][3] - m[3][1] * m[1][3];
    float const r13_23 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    float const r12_01 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    float const r12_02 = m[0][1] * m[2][2] - m[2][1] * m[0][2];
    float const r12_03 = m[0][1] * m[3][2] - m[3][1] * m[0][2];
    float const r12_12 = m[1][1] * m[2][2] - m[2][1] * m[1][2];
    float const r12_13 = m[1][1] * m[3][2] - m[3][1] * m[1][2];
    float const r12_23 = m[2][1] * m[3][2] - m[3][1] * m[2][2];

    Cofactors k;
    k.c[0][0] = m[1][1] * r23_23 - m[2][1] * r23_13 + m[3][1] * r23_12;
    k.c[0][1] = -(m[1][0] * r23_23 - m[2][0] * r23_13 + m[3][0] * r23_12);
    k.c[0][2] = m[1][0] * r13_23 - m[2][0] * r13_13 + m[3][0] * r13_12;
    k.c[0][3] = -(m[1][0] * r12_23 - m[2][0] * r12_13 + m[3][0] * r12_12);
    k.c[1][0] = -(m[0][1] * r23_23 - m[2][1] * r23_03 + m[3][1] * r23_02);
    k.c[1][1] = m[0][0] * r23_23 - m[2][0] * r23_03 + m[3][0] * r23_02;
    k.c[1][2] = -(m[0][0] * r13_23 - m[2][0] * r13_03 + m[3][0] * r13_02);
    k.c[1][3] = m[0][0] * r12_23 - m[2][0] * r12_03 + m[3][0] * r12_02;
    k.c[2][0] = m[0][1] * r23_13 - m[1][1] * r23_03 + m[3][1] * r23_01;
    k.c[2][1] = -(m[0][0] * r23_13 - m[1][0] * r23_03 + m[3][0] * r23_01);
    k.c[2][2] = m[0][0] * r13_13 - m[1][0] * r13_03 + m[3][0] * r13_01;
    k.c[2][3] = -(m[0][0] * r12_13 - m[1][0] * r12_03 + m[3][0] * r12_01);
    k.c[3][0] = -(m[0][1] * r23_12 - m[1][1] * r23_02 + m[2][1] * r23_01);
    k.c[3][1] = m[0][0] * r23_12 - m[1][0] * r23_02 + m[2][0] * r23_01;
    k.c[3][2] = -(m[0][0] * r13_12 - m[1][0] * r13_02 + m[2][0] * r13_01);
    k.c[3][3] = m[0][0] * r12_12 - m[1][0] * r12_02 + m[2][0] * r12_01;
    return k;
}

// The cofactor expansion along row 0.
float DeterminantOf(mat4 const &m, Cofactors const &k)
{
    return 0.0f + m[0][0] * k.c[0][0] + m[1][0] * k.c[1][0] + m[2][0] * k.c[2][0] +
           m[3][0] * k.c[3][0];
}

} // namespace

mat3 mat3::rotate(float angle, float x, float y, float z)
{
    float theta = radians(angle);
    float c = std::cos(theta), s = std::sin(theta), t = 1.0f - c;

    float len = std::sqrt(x * x + y * y + z * z);
    float k = len == 0.0f ? 0.0f : 1.0f / len;
    x *= k;
    y *= k;
    z *= k;

    return mat3(vec3(c + x * x * t, x * y * t + z * s, x * z * t - y * s),
                vec3(x * y * t - z * s, c + y * y * t, y * z * t + x * s),
                vec3(x * z * t + y * s, y * z * t - x * s, c + z * z * t));
}

mat4 mat4::translate(float x, float y, float z)
{
    mat4 m(1.0f);
    m[3] = vec4(x, y, z, 1.0f);
    return m;
}

mat4 mat4::lookat(vec3 eye, vec3 target, vec3 up)
{
    vec3 f = normalize(eye - target);
    vec3 s = normalize(cross(normalize(up), f));
    vec3 u = cross(f, s);

    mat4 r(vec4(s.x, u.x, f.x, 0.0f), vec4(s.y, u.y, f.y, 0.0f), vec4(s.z, u.z, f.z, 0.0f),
           vec4(0.0f, 0.0f, 0.0f, 1.0f));
    return r * translate(-eye);
}

mat4 mat4::ortho(float left, float right, float bottom, float top, float near, float far)
{
    float ix = GuardedReciprocal(right - left);
    float iy = GuardedReciprocal(top - bottom);
    float iz = GuardedReciprocal(far - near);

    mat4 m;
    m[0][0] = 2.0f * ix;
    m[1][1] = 2.0f * iy;
    m[2][2] = -2.0f * iz;
    m[3][0] = -(right + left) * ix;
    m[3][1] = -(top + bottom) * iy;
    m[3][2] = -(far + near) * iz;
    m[3][3] = 1.0f;
    return m;
}

mat4 mat4::frustum(float left, float right, float bottom, float top, float near, float far)
{
    float ix = GuardedReciprocal(right - left);
    float iy = GuardedReciprocal(top - bottom);
    float iz = GuardedReciprocal(far - near);

    mat4 m;
    m[0][0] = 2.0f * near * ix;
    m[1][1] = 2.0f * near * iy;
    m[2][0] = (right + left) * ix;
    m[2][1] = (top + bottom) * iy;
    m[2][2] = -(far + near) * iz;
    m[2][3] = -1.0f;
    m[3][2] = -2.0f * far * near * iz;
    m[3][3] = 0.0f;
    return m;
}

mat4 mat4::perspective(float fov, float width, float height, float near, float far)
{
    float t1 = std::tan(radians(fov) * 0.5f);
    float t2 = t1 * width / height;
    return frustum(-near * t2, near * t2, -near * t1, near * t1, near, far);
}

vec3 operator*(mat3 const &m, vec3 v)
{
    return m[0] * v.x + m[1] * v.y + m[2] * v.z;
}

vec4 operator*(mat4 const &m, vec4 v)
{
    vec4 ret;
    for (int r = 0; r < 4; ++r)
        ret[r] = m[0][r] * v.x + m[1][r] * v.y + m[2][r] * v.z + m[3][r] * v.w;
    return ret;
}

mat3 operator*(mat3 const &a, mat3 const &b)
{
    return mat3(a * b[0], a * b[1], a * b[2]);
}

mat4 operator*(mat4 const &a, mat4 const &b)
{
    return mat4(a * b[0], a * b[1], a * b[2], a * b[3]);
}

bool operator==(mat3 const &a, mat3 const &b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

bool operator==(mat4 const &a, mat4 const &b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

mat3 transpose(mat3 const &m)
{
    mat3 ret;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            ret[c][r] = m[r][c];
    return ret;
}

mat4 transpose(mat4 const &m)
{
    mat4 ret;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            ret[c][r] = m[r][c];
    return ret;
}

float determinant(mat3 const &m)
{
    return dot(m[0], cross(m[1], m[2]));
}

float determinant(mat4 const &m)
{
    return DeterminantOf(m, CofactorsOf(m));
}

mat3 inverse(mat3 const &m)
{
    float d = determinant(m);
    if (d == 0.0f)
        return mat3(1.0f);
    // The rows of the inverse are these crosses over d.
    return transpose(mat3(cross(m[1], m[2]) / d, cross(m[2], m[0]) / d, cross(m[0], m[1]) / d));
}

mat4 inverse(mat4 const &m)
{
    Cofactors const cof = CofactorsOf(m);
    float d = DeterminantOf(m, cof);
    if (d == 0.0f)
        return mat4(1.0f);
    // The adjugate (the transposed cofactors) over the determinant.
    float k = 1.0f / d;
    return mat4(vec4(cof.c[0][0], cof.c[1][0], cof.c[2][0], cof.c[3][0]) * k,
                vec4(cof.c[0][1], cof.c[1][1], cof.c[2][1], cof.c[3][1]) * k,
                vec4(cof.c[0][2], cof.c[1][2], cof.c[2][2], cof.c[3][2]) * k,
                vec4(cof.c[0][3], cof.c[1][3], cof.c[2][3], cof.c[3][3]) * k);
}

} // namespace ruk
