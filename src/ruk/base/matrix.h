#pragma once

// Column-major matrices: m[c][r] is row r of column c, and the floats lie
// column after column, so a matrix goes to glUniformMatrix*fv untransposed.
//
// Threads: plain values, any thread.
//
//   mat4 model = mat4::translate(0.0f, 1.0f, 0.0f) * mat4::rotate(45.0f, vec3(0, 1, 0));
//   vec4 p = model * vec4(1.0f, 0.0f, 0.0f, 1.0f);

#include "ruk/base/vector.h"

namespace ruk
{

struct mat4;

struct mat3
{
    vec3 v[3];

    // All zeros.
    constexpr mat3() {}
    // d on the diagonal: mat3(1) is the identity.
    constexpr explicit mat3(float d) : v{ vec3(d, 0, 0), vec3(0, d, 0), vec3(0, 0, d) } {}
    constexpr mat3(vec3 c0, vec3 c1, vec3 c2) : v{ c0, c1, c2 } {}
    // Nine floats, column by column.
    constexpr mat3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
        : v{ vec3(a, b, c), vec3(d, e, f), vec3(g, h, i) }
    {
    }
    // The upper-left 3x3 of m.
    explicit mat3(mat4 const &m);

    vec3 &operator[](int c) { return v[c]; }
    vec3 const &operator[](int c) const { return v[c]; }

    // Rotation by angle degrees about (x, y, z); a zero axis gives
    // cos(angle) times the identity.
    static mat3 rotate(float angle, float x, float y, float z);
    static mat3 rotate(float angle, vec3 axis) { return rotate(angle, axis.x, axis.y, axis.z); }
    static mat3 scale(float x, float y, float z)
    {
        return mat3(vec3(x, 0, 0), vec3(0, y, 0), vec3(0, 0, z));
    }
    static mat3 scale(vec3 s) { return scale(s.x, s.y, s.z); }
};

struct mat4
{
    vec4 v[4];

    // All zeros.
    constexpr mat4() {}
    // d on the diagonal: mat4(1) is the identity.
    constexpr explicit mat4(float d)
        : v{ vec4(d, 0, 0, 0), vec4(0, d, 0, 0), vec4(0, 0, d, 0), vec4(0, 0, 0, d) }
    {
    }
    constexpr mat4(vec4 c0, vec4 c1, vec4 c2, vec4 c3) : v{ c0, c1, c2, c3 } {}
    // m in the upper-left, zeros in the rest of column 3 and row 3, 1 at [3][3].
    constexpr explicit mat4(mat3 const &m)
        : v{ vec4(m.v[0], 0), vec4(m.v[1], 0), vec4(m.v[2], 0), vec4(0, 0, 0, 1) }
    {
    }

    vec4 &operator[](int c) { return v[c]; }
    vec4 const &operator[](int c) const { return v[c]; }

    static mat4 translate(float x, float y, float z);
    static mat4 translate(vec3 t) { return translate(t.x, t.y, t.z); }
    static mat4 rotate(float angle, float x, float y, float z)
    {
        return mat4(mat3::rotate(angle, x, y, z));
    }
    static mat4 rotate(float angle, vec3 axis) { return mat4(mat3::rotate(angle, axis)); }
    static mat4 scale(float x, float y, float z) { return mat4(mat3::scale(x, y, z)); }
    static mat4 scale(vec3 s) { return mat4(mat3::scale(s)); }
    static mat4 scale(float s) { return scale(s, s, s); }

    // View matrix looking from eye at target.
    static mat4 lookat(vec3 eye, vec3 target, vec3 up);
    // Projections. A zero range yields zeros where its reciprocal is used
    // instead of a division fault; a negative near is used as given.
    static mat4 ortho(float left, float right, float bottom, float top, float near, float far);
    static mat4 frustum(float left, float right, float bottom, float top, float near, float far);
    // fov is the vertical field of view in degrees; width / height the aspect.
    static mat4 perspective(float fov, float width, float height, float near, float far);
};

inline mat3::mat3(mat4 const &m) : v{ m.v[0].xyz(), m.v[1].xyz(), m.v[2].xyz() }
{
}

vec3 operator*(mat3 const &m, vec3 v);
vec4 operator*(mat4 const &m, vec4 v);
mat3 operator*(mat3 const &a, mat3 const &b);
mat4 operator*(mat4 const &a, mat4 const &b);
inline mat3 &operator*=(mat3 &a, mat3 const &b)
{
    return a = a * b;
}
inline mat4 &operator*=(mat4 &a, mat4 const &b)
{
    return a = a * b;
}

bool operator==(mat3 const &a, mat3 const &b);
bool operator==(mat4 const &a, mat4 const &b);
inline bool operator!=(mat3 const &a, mat3 const &b)
{
    return !(a == b);
}
inline bool operator!=(mat4 const &a, mat4 const &b)
{
    return !(a == b);
}

mat3 transpose(mat3 const &m);
mat4 transpose(mat4 const &m);
float determinant(mat3 const &m);
float determinant(mat4 const &m);

// A singular matrix has no inverse; both return the identity for one.
mat3 inverse(mat3 const &m);
mat4 inverse(mat4 const &m);

// Transforms normals the way model-view transforms positions.
inline mat3 normalmatrix(mat4 const &modelview)
{
    return transpose(inverse(mat3(modelview)));
}

} // namespace ruk
