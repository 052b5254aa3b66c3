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

// Signed 3x3 minor of m without column c and row r.
float Cofactor(mat4 const &m, int c, int r)
{
    float e[3][3];
    for (int i = 0, ci = 0; i < 4; ++i)
    {
        if (i == c)
            continue;
        for (int j = 0, rj = 0; j < 4; ++j)
        {
            if (j == r)
                continue;
            e[ci][rj++] = m[i][j];
        }
        ++ci;
    }
    float minor = e[0][0] * (e[1][1] * e[2][2] - e[2][1] * e[1][2])
                - e[1][0] * (e[0][1] * e[2][2] - e[2][1] * e[0][2])
                + e[2][0] * (e[0][1] * e[1][2] - e[1][1] * e[0][2]);
    return ((c + r) & 1) ? -minor : minor;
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

    mat4 r(vec4(s.x, u.x, f.x, 0.0f), vec4(s.y, u.y, f.y, 0.0f),
           vec4(s.z, u.z, f.z, 0.0f), vec4(0.0f, 0.0f, 0.0f, 1.0f));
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
    float d = 0.0f;
    for (int c = 0; c < 4; ++c)
        d += m[c][0] * Cofactor(m, c, 0);
    return d;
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
    float d = determinant(m);
    if (d == 0.0f)
        return mat4(1.0f);
    float k = 1.0f / d;
    mat4 ret;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            ret[i][j] = Cofactor(m, j, i) * k;
    return ret;
}

} // namespace ruk
