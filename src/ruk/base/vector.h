/*
 * Supplies the vector arithmetic that the matrix and quaternion code is built on. In the float
 * vectors the compound assignments hold the per-component work; the binary operators take their
 * left operand as a copy, apply the matching assignment to it and return it, so the caller's
 * operands stay unchanged. Lengths come from the dot product, and normalize and mix are built from
 * lengths and those operators. Functions are inline and keep no state, so calls need no particular
 * order.
 */
#pragma once

// Small geometric value types: plain 32-bit float (or int) records whose
// memory layout is what OpenGL expects, copied freely between threads.
//
// Threads: plain values, any thread.
//
//   vec3 n = normalize(cross(b - a, c - a));
//   float d = dot(n, p - a);

#include <cmath>
#include <cstdint>

namespace ruk
{

// Single-precision constants; angles at every interface are degrees and
// turn into radians by multiplying by these two, in this order.
constexpr float F_PI = 3.14159274f;
constexpr float F_INV_180 = 1.0f / 180.0f;

inline float radians(float degrees)
{
    // Evaluated left to right: 90 becomes about 282.743, then about 1.5708. Folding the two
    // constants into one could change the last bit of the result.
    return degrees * F_PI * F_INV_180;
}

struct vec2
{
    // Declaration order is index order, as operator[] counts on from x; a member added before or
    // between these would shift the indices.
    float x, y;

    constexpr vec2() : x(0), y(0) {}
    // Explicit, so that v + 1.0f does not compile by quietly turning the number into a vector.
    constexpr explicit vec2(float s) : x(s), y(s) {}
    constexpr vec2(float x_, float y_) : x(x_), y(y_) {}

    // No range check: i must be 0 or 1.
    float &operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    vec2 &operator+=(vec2 v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    vec2 &operator-=(vec2 v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    // Component by component, not a dot product: (2, 3) times (4, 5) is (8, 15).
    vec2 &operator*=(vec2 v)
    {
        x *= v.x;
        y *= v.y;
        return *this;
    }
    vec2 &operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // The divisor is a copy, so v /= v.x works: (6, 3) becomes (1, 0.5), whereas a reference would
    // see x already changed to 1 when y is divided. Zero is not caught here; the components then
    // become infinities or NaNs.
    vec2 &operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
};

struct vec3
{
    float x, y, z;

    constexpr vec3() : x(0), y(0), z(0) {}
    constexpr explicit vec3(float s) : x(s), y(s), z(s) {}
    constexpr vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr vec3(vec2 v, float z_) : x(v.x), y(v.y), z(z_) {}

    float &operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    // Returns a copy; changing it leaves this vector as it was.
    constexpr vec2 xy() const { return vec2(x, y); }

    vec3 &operator+=(vec3 v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    vec3 &operator-=(vec3 v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    vec3 &operator*=(vec3 v)
    {
        x *= v.x;
        y *= v.y;
        z *= v.z;
        return *this;
    }
    vec3 &operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    vec3 &operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
};

struct vec4
{
    float x, y, z, w;

    // w starts at 0 too. mat4() relies on this for its zeros, and the projection builders fill in
    // just the entries that differ.
    constexpr vec4() : x(0), y(0), z(0), w(0) {}
    constexpr explicit vec4(float s) : x(s), y(s), z(s), w(s) {}
    constexpr vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Under a mat4 product, w scales the translation column: pass 1 for a position, which moves
    // with it, and 0 for a direction, which does not.
    constexpr vec4(vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr vec4(vec2 v, float z_, float w_) : x(v.x), y(v.y), z(z_), w(w_) {}

    // The matrix code's m[c][r] ends here, with r from 0 to 3 picking x, y, z or w.
    float &operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    constexpr vec2 xy() const { return vec2(x, y); }
    // Drops w without dividing by it; mat3(mat4) uses this to cut the upper three rows out of a
    // column.
    constexpr vec3 xyz() const { return vec3(x, y, z); }

    vec4 &operator+=(vec4 v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    vec4 &operator-=(vec4 v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    vec4 &operator*=(vec4 v)
    {
        x *= v.x;
        y *= v.y;
        z *= v.z;
        w *= v.w;
        return *this;
    }
    vec4 &operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    vec4 &operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
};

struct ivec2
{
    int x, y;

    constexpr ivec2() : x(0), y(0) {}
    constexpr ivec2(int x_, int y_) : x(x_), y(y_) {}

    int &operator[](int i) { return (&x)[i]; }
    int operator[](int i) const { return (&x)[i]; }

    ivec2 &operator+=(ivec2 v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    ivec2 &operator-=(ivec2 v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
};

// Four bytes, e.g. a colour packed for the GPU.
struct u8vec4
{
    // Single bytes need no padding, so the record is four bytes long with x first in memory.
    uint8_t x, y, z, w;

    constexpr u8vec4() : x(0), y(0), z(0), w(0) {}
    constexpr u8vec4(uint8_t x_, uint8_t y_, uint8_t z_, uint8_t w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// Texture rectangle: A is the lower (u, v) corner, B the upper one.
struct box2
{
    // Nothing sorts the corners: they are kept as given, so the caller must put the lower one in
    // A.
    vec2 A, B;

    constexpr box2() {}
    constexpr box2(vec2 a, vec2 b) : A(a), B(b) {}
    constexpr box2(float ax, float ay, float bx, float by) : A(ax, ay), B(bx, by) {}
};

// Pixel rectangle (A and B opposite corners), or a viewport (A the origin,
// B the width and height).
struct ibox2
{
    // The record does not say which reading applies. (10, 20, 30, 40) is 20 by 20 pixels as
    // corners, but 30 by 40 as a viewport.
    ivec2 A, B;

    constexpr ibox2() {}
    constexpr ibox2(ivec2 a, ivec2 b) : A(a), B(b) {}
    constexpr ibox2(int ax, int ay, int bx, int by) : A(ax, ay), B(bx, by) {}
};

// Component-wise arithmetic. The operators are spelled out per type rather
// than templated so that error messages and debugging stay plain.
#define RUK_VECTOR_OPERATORS(T)                                                                    \
    inline T operator+(T a, T b)                                                                   \
    {                                                                                              \
        return a += b;                                                                             \
    }                                                                                              \
    inline T operator-(T a, T b)                                                                   \
    {                                                                                              \
        return a -= b;                                                                             \
    }                                                                                              \
    inline T operator*(T a, T b)                                                                   \
    {                                                                                              \
        return a *= b;                                                                             \
    }                                                                                              \
    inline T operator*(T a, float s)                                                               \
    {                                                                                              \
        return a *= s;                                                                             \
    }                                                                                              \
    inline T operator*(float s, T a)                                                               \
    {                                                                                              \
        return a *= s;                                                                             \
    }                                                                                              \
    inline T operator/(T a, float s)                                                               \
    {                                                                                              \
        return a /= s;                                                                             \
    }                                                                                              \
    inline T operator-(T a)                                                                        \
    {                                                                                              \
        return a *= -1.0f;                                                                         \
    }

// A type needs +=, -=, /= and both forms of *= to be listed here. ivec2 has no *= or /=, so its
// operators are written by hand below.
RUK_VECTOR_OPERATORS(vec2)
RUK_VECTOR_OPERATORS(vec3)
RUK_VECTOR_OPERATORS(vec4)

#undef RUK_VECTOR_OPERATORS

inline ivec2 operator+(ivec2 a, ivec2 b)
{
    return a += b;
}
inline ivec2 operator-(ivec2 a, ivec2 b)
{
    return a -= b;
}
// Built directly from the products, which keeps the arithmetic in integers; the scalar goes on the
// right.
inline ivec2 operator*(ivec2 a, int s)
{
    return ivec2(a.x * s, a.y * s);
}
inline ivec2 operator-(ivec2 a)
{
    return ivec2(-a.x, -a.y);
}

inline bool operator==(vec2 a, vec2 b)
{
    return a.x == b.x && a.y == b.y;
}
// Exact, with no tolerance: 0 equals -0, and a NaN component makes a vector unequal even to
// itself. quat::rotate compares with vec3(0.0f) this way to detect a zero axis.
inline bool operator==(vec3 a, vec3 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator==(vec4 a, vec4 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator==(ivec2 a, ivec2 b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(u8vec4 a, u8vec4 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Corners are compared in their places, so boxes with A and B swapped differ although they span
// the same area.
inline bool operator==(box2 a, box2 b)
{
    return a.A == b.A && a.B == b.B;
}
inline bool operator==(ibox2 a, ibox2 b)
{
    return a.A == b.A && a.B == b.B;
}

inline bool operator!=(vec2 a, vec2 b)
{
    return !(a == b);
}
inline bool operator!=(vec3 a, vec3 b)
{
    return !(a == b);
}
inline bool operator!=(vec4 a, vec4 b)
{
    return !(a == b);
}
inline bool operator!=(ivec2 a, ivec2 b)
{
    return !(a == b);
}
inline bool operator!=(u8vec4 a, u8vec4 b)
{
    return !(a == b);
}
inline bool operator!=(box2 a, box2 b)
{
    return !(a == b);
}
inline bool operator!=(ibox2 a, ibox2 b)
{
    return !(a == b);
}

inline float dot(vec2 a, vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
inline float dot(vec3 a, vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// w takes part: with a plane as (n, d) and a point as (p, 1) the result is dot(n, p) + d.
inline float dot(vec4 a, vec4 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Saves the square root where lengths are just compared: (3, 4) gives 25, to be tested against a
// squared limit.
inline float sqlength(vec2 v)
{
    return dot(v, v);
}
inline float sqlength(vec3 v)
{
    return dot(v, v);
}
inline float sqlength(vec4 v)
{
    return dot(v, v);
}

inline float length(vec2 v)
{
    return std::sqrt(dot(v, v));
}
inline float length(vec3 v)
{
    return std::sqrt(dot(v, v));
}
inline float length(vec4 v)
{
    return std::sqrt(dot(v, v));
}

// Order matters: x cross y gives +z, and swapping the operands flips the sign. Parallel inputs
// give zero, up to rounding. lookat and the mat3 inverse depend on this operand order.
inline vec3 cross(vec3 a, vec3 b)
{
    return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A zero vector stays zero rather than turning into NaNs.
inline vec2 normalize(vec2 v)
{
    // (3, 4) has length 5 and becomes about (0.6, 0.8). A vector so short that its squares
    // underflow to 0 also counts as zero.
    float l = length(v);
    return v * (l == 0.0f ? 0.0f : 1.0f / l);
}

// quat::rotate leans on the zero case: a zero axis stays zero, and the identity is returned for
// it.
inline vec3 normalize(vec3 v)
{
    float l = length(v);
    return v * (l == 0.0f ? 0.0f : 1.0f / l);
}

inline vec4 normalize(vec4 v)
{
    // w counts towards the length, so this is no perspective divide: (0, 0, 3, 4) becomes about
    // (0, 0, 0.6, 0.8).
    float l = length(v);
    return v * (l == 0.0f ? 0.0f : 1.0f / l);
}

// t is not clamped: from 0 to 10, 0.25 gives 2.5 and 1.5 runs on to 15. At t = 1 rounding may
// leave the result slightly off b.
inline vec2 mix(vec2 a, vec2 b, float t)
{
    return a + (b - a) * t;
}
// Unit inputs do not stay unit: halfway between the x and y axes the length is about 0.707, so
// normalize the result if it serves as a direction.
inline vec3 mix(vec3 a, vec3 b, float t)
{
    return a + (b - a) * t;
}
inline vec4 mix(vec4 a, vec4 b, float t)
{
    return a + (b - a) * t;
}

} // namespace ruk
