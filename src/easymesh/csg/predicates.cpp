#include "easymesh/csg/predicates.h"

#include <cmath>
#include <initializer_list>

namespace ruk
{

namespace
{

// A sum of doubles held exactly: components of increasing magnitude that
// do not overlap, so the last one carries the sign of the whole.
struct Expansion
{
    // 24 products of three coordinates, each exact in two doubles.
    static constexpr int CAPACITY = 2 * 24 + 1;
    double e[CAPACITY];
    int n = 0;

    // Adds b exactly (grow-expansion), dropping zero components.
    void Add(double b)
    {
        double q = b;
        int m = 0;
        for (int i = 0; i < n; ++i)
        {
            double const sum = q + e[i];
            double const bv = sum - q;
            double const err = (q - (sum - bv)) + (e[i] - bv);
            q = sum;
            if (err != 0.0)
                e[m++] = err;
        }
        if (q != 0.0)
            e[m++] = q;
        n = m;
    }
    int Sign() const { return n == 0 ? 0 : e[n - 1] > 0.0 ? 1 : -1; }
};

// det [a - d; b - d; c - d] exactly: the 4 x 4 determinant of the rows
// (x, y, z, 1), expanded into its 24 products of three coordinates. A
// product of two floats is exact in a double; the third factor's
// rounding error is recovered by a fused multiply-add.
int ExactDeterminant(vec3 const p[4])
{
    Expansion sum;
    int const perm[24][4] = {
        { 0, 1, 2, 3 }, { 0, 1, 3, 2 }, { 0, 2, 1, 3 }, { 0, 2, 3, 1 }, { 0, 3, 1, 2 },
        { 0, 3, 2, 1 }, { 1, 0, 2, 3 }, { 1, 0, 3, 2 }, { 1, 2, 0, 3 }, { 1, 2, 3, 0 },
        { 1, 3, 0, 2 }, { 1, 3, 2, 0 }, { 2, 0, 1, 3 }, { 2, 0, 3, 1 }, { 2, 1, 0, 3 },
        { 2, 1, 3, 0 }, { 2, 3, 0, 1 }, { 2, 3, 1, 0 }, { 3, 0, 1, 2 }, { 3, 0, 2, 1 },
        { 3, 1, 0, 2 }, { 3, 1, 2, 0 }, { 3, 2, 0, 1 }, { 3, 2, 1, 0 },
    };
    for (auto const &s : perm)
    {
        // perm[k] is the column row k takes; column 3 is the constant 1.
        int inversions = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                inversions += s[i] > s[j];
        double product = 1.0, third = 1.0;
        int factors = 0;
        for (int row = 0; row < 4; ++row)
        {
            if (s[row] == 3)
                continue;
            double const v = p[row][s[row]];
            if (factors++ < 2)
                product *= v;
            else
                third = v;
        }
        double const hi = product * third;
        double const lo = std::fma(product, third, -hi);
        double const sign = inversions % 2 ? -1.0 : 1.0;
        sum.Add(sign * lo);
        sum.Add(sign * hi);
    }
    return sum.Sign();
}

} // namespace

int Orient3d(vec3 a, vec3 b, vec3 c, vec3 d)
{
    for (vec3 const &p : { a, b, c, d })
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return 0;
    double const adx = (double)a.x - d.x, ady = (double)a.y - d.y, adz = (double)a.z - d.z;
    double const bdx = (double)b.x - d.x, bdy = (double)b.y - d.y, bdz = (double)b.z - d.z;
    double const cdx = (double)c.x - d.x, cdy = (double)c.y - d.y, cdz = (double)c.z - d.z;
    double const bc = bdx * cdy - bdy * cdx, ca = cdx * ady - cdy * adx, ab = adx * bdy - ady * bdx;
    double const det = adz * bc + bdz * ca + cdz * ab;
    double const permanent = (std::fabs(bdx * cdy) + std::fabs(bdy * cdx)) * std::fabs(adz) +
                             (std::fabs(cdx * ady) + std::fabs(cdy * adx)) * std::fabs(bdz) +
                             (std::fabs(adx * bdy) + std::fabs(ady * bdx)) * std::fabs(cdz);
    // The bound of the double evaluation's error (Shewchuk's, for the
    // unit roundoff 2^-53).
    double const eps = std::ldexp(1.0, -53);
    double const bound = (7.0 + 56.0 * eps) * eps * permanent;
    // det is that of [a - d; b - d; c - d], positive when d lies opposite
    // to where cross(b - a, c - a) points.
    if (det > bound)
        return -1;
    if (-det > bound)
        return 1;
    return Orient3dExact(a, b, c, d);
}

int Orient3dExact(vec3 a, vec3 b, vec3 c, vec3 d)
{
    for (vec3 const &p : { a, b, c, d })
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return 0;
    vec3 const p[4] = { a, b, c, d };
    return -ExactDeterminant(p);
}

} // namespace ruk
