#pragma once

// Exact orientation of a point against a plane through three points, for
// float coordinates: the sign is right however close the point lies to
// the plane. Evaluated in double with a bound on its rounding error, and
// only when that cannot decide, summed exactly as an expansion of
// doubles (the adaptive method of Shewchuk's robust predicates).
//
// Threads: a pure function of its arguments; any thread.
//
//   if (Orient3d(t0, t1, t2, p) > 0) ...p lies on the side the face of
//                                       (t0, t1, t2) looks to...

#include "ruk/base/math.h"

namespace ruk
{

// 1 when d lies on the side cross(b - a, c - a) points to, -1 on the other
// side, 0 exactly in the plane (or for points that are not finite, or
// a, b, c on one line).
int Orient3d(vec3 a, vec3 b, vec3 c, vec3 d);

// The same, always by the exact sum: there to check the quick path against.
int Orient3dExact(vec3 a, vec3 b, vec3 c, vec3 d);

} // namespace ruk
