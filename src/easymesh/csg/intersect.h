#pragma once

// Geometric tests behind the mesh booleans. They share one tolerance and
// the unnormalised plane normal of PlaneNormal.
//
// Threads: pure functions of their arguments; any thread.
//
//   vec3 n = PlaneNormal(t0, t1, t2), hit;
//   if (SegmentPlaneHit(a, b, t0, n, hit)) ...

#include "ruk/base/math.h"

namespace ruk
{

constexpr float CSG_EPSILON = 0.0001f;

// The plane of triangle (p0, p1, p2) passes through p0 with this normal:
// the cross product of the two normalised edges p0->p1 and p1->p2, left
// unnormalised (its length is the sine of the angle at p1).
vec3 PlaneNormal(vec3 p0, vec3 p1, vec3 p2);

// Where segment a-b crosses the plane through o with normal n. False when
// the segment is parallel to the plane or both ends lie strictly on one side.
bool SegmentPlaneHit(vec3 a, vec3 b, vec3 o, vec3 n, vec3 &hit);

// Moller-Trumbore: the point where the ray from r along dir meets triangle
// (t0, t1, t2), in front of the origin; the ray has no far end.
bool RayTriangleHit(vec3 r, vec3 dir, vec3 t0, vec3 t1, vec3 t2, vec3 &hit);

// Two distinct points where triangles a and b meet: the ends of the segment
// they share, found among the edges of each crossing the other.
bool TriangleTriangleHit(vec3 a0, vec3 a1, vec3 a2, vec3 b0, vec3 b1, vec3 b2, vec3 &c0, vec3 &c1);

// Meeting point of the lines through edge a0->a1 and chord b0->b1. Returns 0
// when they do not meet, otherwise 1 (the point lies on both), 3 (on the
// edge only), 4 (on the chord only) or 2 (on neither).
int SegmentSegmentHit(vec3 a0, vec3 a1, vec3 b0, vec3 b1, vec3 &hit);

// The two points where the line of chord c0->c1 crosses the edges of
// triangle t (edge i runs from t[i] to t[i+1]), with their edge numbers in
// increasing order. False when fewer than two edges are crossed.
bool ChordCrossings(vec3 const t[3], vec3 c0, vec3 c1, vec3 hit[2], int edge[2]);

// Whether triangles a and b lie farther apart than `margin`, as shown by
// the gap between their shadows on one of the axes that can part two
// triangles (either normal, or an edge of each crossed). False when no
// axis shows it, whether they meet or only come close: a test to leave out
// pairs that cannot meet, never to say that they do.
bool TrianglesApart(vec3 const a[3], vec3 const b[3], float margin);

} // namespace ruk
