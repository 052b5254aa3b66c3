#pragma once

// Orientation as a unit quaternion; stored w first.
//
// Threads: plain values, any thread.
//
//   quat q = quat::rotate(90.0f, vec3(0, 0, 1));
//   mat4 m = tomat4(q);

#include "ruk/base/matrix.h"

namespace ruk
{

struct quat
{
    float w, x, y, z;

    // The identity rotation.
    constexpr quat() : w(1), x(0), y(0), z(0) {}
    constexpr quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    float &operator[](int i) { return (&w)[i]; }
    float operator[](int i) const { return (&w)[i]; }

    // Rotation by angle degrees about an axis; a zero axis gives the identity.
    static quat rotate(float angle, vec3 axis);
};

inline bool operator==(quat a, quat b)
{
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(quat a, quat b)
{
    return !(a == b);
}

// Hamilton product: the right-hand rotation applies first.
inline quat operator*(quat a, quat b)
{
    return quat(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w);
}

inline quat quat::rotate(float angle, vec3 axis)
{
    float half = radians(angle) * 0.5f;
    vec3 n = normalize(axis) * std::sin(half);
    if (n == vec3(0.0f))
        return quat();
    return quat(std::cos(half), n.x, n.y, n.z);
}

// The rotation matrix of a unit quaternion.
inline mat3 tomat3(quat q)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return mat3(vec3(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)),
                vec3(2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)),
                vec3(2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)));
}

inline mat4 tomat4(quat q)
{
    return mat4(tomat3(q));
}

} // namespace ruk
