#pragma once

// An axis-aligned box, empty until something is added: the bounds that the
// mesh booleans test triangles, trees and grids by.
//
// Threads: a plain value; any thread.
//
//     BoundingBox b;
//     for (vec3 p : corners)
//         b.Add(p);
//     if (b.Grown(margin).Meets(other)) ...

#include <algorithm>
#include <cmath>

#include "ruk/base/math.h"

namespace ruk
{

struct BoundingBox
{
    vec3 lo = vec3(INFINITY), hi = vec3(-INFINITY);

    bool Empty() const { return !(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z); }
    bool Meets(BoundingBox const &b) const
    {
        return lo.x <= b.hi.x && b.lo.x <= hi.x && lo.y <= b.hi.y && b.lo.y <= hi.y &&
               lo.z <= b.hi.z && b.lo.z <= hi.z;
    }
    void Add(vec3 p)
    {
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    // An empty box adds nothing.
    void Add(BoundingBox const &b)
    {
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], b.lo[k]);
            hi[k] = std::max(hi[k], b.hi[k]);
        }
    }
    BoundingBox Grown(float by) const { return BoundingBox{ lo - vec3(by), hi + vec3(by) }; }
    BoundingBox Common(BoundingBox const &b) const
    {
        BoundingBox c;
        for (int k = 0; k < 3; ++k)
        {
            c.lo[k] = std::max(lo[k], b.lo[k]);
            c.hi[k] = std::min(hi[k], b.hi[k]);
        }
        return c;
    }
};

} // namespace ruk
