/*
 * Checks the vector, matrix and quaternion functions against results found in other ways: numbers
 * worked by hand, formulas evaluated in double precision, and a second matrix inverse written out
 * plainly. Matrices are indexed m[column][row], so an inner brace in an expected table is a
 * column, not a row. Exact comparison is used where the result is exact in float or where its very
 * bits matter; elsewhere the ExpectNear helpers and EXPECT_NEAR allow a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "ruk/base/math.h"

using namespace ruk;

namespace
{

double const PI = 3.14159265358979323846;

// Expected values are worked out here in double precision, independently of
// the float code under test, and compared within a float-sized tolerance.
void ExpectNear(mat4 const &m, double const (&expected)[4][4], double tolerance = 1e-5)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(m[c][r], expected[c][r], tolerance) << "at [" << c << "][" << r << "]";
}

// The default tolerance suits values around one. Near 50, neighbouring floats are already about
// 4e-6 apart, so callers with such coordinates pass a wider one.
void ExpectNear(vec3 v, double x, double y, double z, double tolerance = 1e-6)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace

TEST(Math, LayoutIsWhatOpenGLReads)
{
    // The sizes rule out padding, so an array of these types can be handed over as plain floats or
    // ints.
    static_assert(sizeof(vec2) == 8 && sizeof(vec3) == 12 && sizeof(vec4) == 16);
    static_assert(sizeof(ivec2) == 8 && sizeof(box2) == 16 && sizeof(ibox2) == 16);
    static_assert(sizeof(mat3) == 36 && sizeof(mat4) == 64 && sizeof(quat) == 16);

    mat4 t = mat4::translate(7, 8, 9);
    // Element [c][r] lies at 4 * c + r, so the translation in column 3 is found at 12, 13 and 14.
    float const *f = &t[0][0];
    EXPECT_EQ(f[12], 7.0f);
    EXPECT_EQ(f[13], 8.0f);
    EXPECT_EQ(f[14], 9.0f);
    EXPECT_EQ(f[15], 1.0f);

    mat3 r(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Index 4 is 3 * 1 + 1, column 1 and row 1. Together with r[2][0] being 7 this shows that the
    // constructor takes its values column by column.
    EXPECT_EQ((&r[0][0])[4], 5.0f);
    EXPECT_EQ(r[2][0], 7.0f);

    quat q;
    EXPECT_EQ(q, quat(1, 0, 0, 0));
}

TEST(Math, DegreesTurnIntoRadiansWithTheSinglePrecisionConstants)
{
    EXPECT_EQ(F_PI, 3.14159274f);
    EXPECT_EQ(F_INV_180, 0.0055555557f);
    // The order matters for the last bit: angle * pi first, then * 1/180.
    float angle = 37.0f;
    float expected = angle * 3.14159274f;
    // A separate statement, so that angle * pi is rounded to float before the second product.
    // EXPECT_EQ would notice a difference in the last bit.
    expected *= 0.0055555557f;
    EXPECT_EQ(radians(angle), expected);
}

TEST(Math, VectorOperations)
{
    EXPECT_EQ(cross(vec3(1, 0, 0), vec3(0, 1, 0)), vec3(0, 0, 1));
    EXPECT_EQ(cross(vec3(2, 3, 4), vec3(5, 6, 7)),
              vec3(3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5));
    EXPECT_EQ(dot(vec3(1, 2, 3), vec3(4, 5, 6)), 32.0f);
    // 4 + 9 + 36 = 49, so the root is exact and EXPECT_EQ is fair.
    EXPECT_EQ(length(vec3(2, 3, 6)), 7.0f);
    // A zero vector comes back unchanged instead of being divided by its zero length, which would
    // give NaN.
    EXPECT_EQ(normalize(vec3(0, 0, 0)), vec3(0, 0, 0));
    EXPECT_EQ(normalize(vec3(0, 0, 5)), vec3(0, 0, 1));
    EXPECT_EQ(vec3(1, 2, 3) * 2.0f - vec3(1, 1, 1), vec3(1, 3, 5));
    EXPECT_EQ(-vec4(1, -2, 3, 0), vec4(-1, 2, -3, 0));
    EXPECT_EQ(ivec2(3, 4) + ivec2(1, -1), ivec2(4, 3));
    EXPECT_EQ(vec4(vec3(1, 2, 3), 4).xyz(), vec3(1, 2, 3));
}

TEST(Math, ProductsFollowColumnMajorRules)
{
    // A made-up matrix whose element [c][r] is 10c + r.
    mat4 a;
    // All sixteen values differ, from 0 to 33, so a swapped row and column cannot go unnoticed.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            a[c][r] = float(10 * c + r);
    // For row 0 the sum is 0 * 1 + 10 * 2 + 20 * 3 + 30 * 4 = 200.
    vec4 p = a * vec4(1, 2, 3, 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(p[r], float(r * 1 + (10 + r) * 2 + (20 + r) * 3 + (30 + r) * 4));

    // The right-most factor acts first.
    mat4 m = mat4::translate(1, 0, 0) * mat4::scale(2, 2, 2);
    // The point is scaled to (2, 2, 2) and then moved to (3, 2, 2); the other order would give (4,
    // 2, 2).
    EXPECT_EQ(m * vec4(1, 1, 1, 1), vec4(3, 2, 2, 1));
    EXPECT_EQ(transpose(a)[1][3], a[3][1]);
    EXPECT_EQ(mat3(mat4(mat3(1, 2, 3, 4, 5, 6, 7, 8, 9))), mat3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    // Widening a mat3 fills the new last column with (0, 0, 0, 1), so the result moves nothing.
    EXPECT_EQ(mat4(mat3(2.0f))[3], vec4(0, 0, 0, 1));
}

TEST(Math, RotationAboutAnAxis)
{
    ExpectNear(mat3::rotate(90, 0, 0, 1) * vec3(1, 0, 0), 0, 1, 0);
    // The axis need not be unit length.
    ExpectNear(mat3::rotate(90, 3, 0, 0) * vec3(0, 1, 0), 0, 0, 1);
    // v[0] is the first column, which is where the x axis ends up.
    ExpectNear(mat4::rotate(180, vec3(0, 1, 0)).v[0].xyz(), -1, 0, 0);

    // A zero axis leaves cos(angle) times the identity.
    mat3 z = mat3::rotate(30, 0, 0, 0);
    double c30 = std::cos(30 * PI / 180);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(z[c][r], c == r ? c30 : 0.0, 1e-6);

    // A general axis against Rodrigues' formula worked out in double.
    double ax[3] = { 1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0) };
    double th = 50 * PI / 180, cs = std::cos(th), sn = std::sin(th);
    double v[3] = { 0.5, -1, 2 };
    // The part of v along the axis: (0.5 - 2 + 6) / sqrt(14), about 1.203.
    double kv = ax[0] * v[0] + ax[1] * v[1] + ax[2] * v[2];
    double kxv[3] = { ax[1] * v[2] - ax[2] * v[1], ax[2] * v[0] - ax[0] * v[2],
                      ax[0] * v[1] - ax[1] * v[0] };
    double e[3];
    // Rotated vector = v cos + (k x v) sin + k (k . v)(1 - cos), with k the unit axis.
    for (int i = 0; i < 3; ++i)
        e[i] = v[i] * cs + kxv[i] * sn + ax[i] * kv * (1 - cs);
    // The axis goes in as (1, 2, 3), so the function has to divide by its length itself.
    ExpectNear(mat3::rotate(50, 1, 2, 3) * vec3(0.5f, -1, 2), e[0], e[1], e[2], 1e-5);
}

TEST(Math, Orthographic)
{
    // The z scale is -2 / (1000 + 1000) = -0.001. The last column holds -(r + l) / (r - l) = -1
    // for x and likewise for y, and 0 for z because near and far are symmetric.
    double const expected[4][4] = {
        { 2.0 / 1280, 0, 0, 0 }, { 0, 2.0 / 720, 0, 0 }, { 0, 0, -0.001, 0 }, { -1, -1, 0, 1 }
    };
    ExpectNear(mat4::ortho(0, 1280, 0, 720, -1000, 1000), expected, 1e-7);

    mat4 flat = mat4::ortho(0, 640, 0, 640, -100, 100);
    EXPECT_NEAR((flat * vec4(640, 320, 0, 1)).x, 1.0, 1e-6);

    // An empty range yields zeros, not infinities.
    mat4 empty = mat4::ortho(5, 5, 0, 10, 0, 0);
    // The x and z ranges are empty, so their scale and shift become 0, while y still gets 2 / 10 =
    // 0.2.
    EXPECT_EQ(empty[0][0], 0.0f);
    EXPECT_EQ(empty[3][0], 0.0f);
    EXPECT_EQ(empty[2][2], 0.0f);
    EXPECT_EQ(empty[3][2], 0.0f);
    EXPECT_EQ(empty[1][1], 0.2f);
}

TEST(Math, PerspectiveAndFrustum)
{
    struct Case
    {
        float fov, width, height, near, far;
    };
    Case const cases[] = {
        { 45, 800, 600, -1000, 1000 }, // the default camera: a negative near
        { 30, 1024, 576, 0.1f, 1000 },
        { 90, 1, 1, 1, 10 },
    };
    for (Case const &k : cases)
    {
        SCOPED_TRACE(k.fov);
        // t1 is the tangent of half the vertical angle and t2 widens it by the aspect ratio. At 45
        // degrees and 800 x 600 they are about 0.4142 and 0.5523, and [0][0] = 1 / t2 = 1.8107.
        // The near value cancels out there, so a negative one does no harm.
        double t1 = std::tan(k.fov * PI / 180 / 2), t2 = t1 * k.width / k.height;
        double n = k.near, f = k.far;
        double l = -n * t2, r = n * t2, b = -n * t1, t = n * t1;
        double const expected[4][4] = {
            { 2 * n / (r - l), 0, 0, 0 },
            { 0, 2 * n / (t - b), 0, 0 },
            { (r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1 },
            { 0, 0, -2 * f * n / (f - n), 0 },
        };
        ExpectNear(mat4::perspective(k.fov, k.width, k.height, k.near, k.far), expected, 1e-4);
    }

    // With near = -far the sum f + n is 0, so [2][2] vanishes, and [3][2] is 2 * 1000 * 1000 /
    // 2000 = 1000.
    mat4 def = mat4::perspective(45, 800, 600, -1000, 1000);
    EXPECT_NEAR(def[0][0], 1.8106601, 1e-6);
    EXPECT_NEAR(def[1][1], 2.4142134, 1e-6);
    EXPECT_EQ(def[2][2], 0.0f);
    EXPECT_FLOAT_EQ(def[3][2], 1000.0f);

    mat4 demo = mat4::perspective(30, 1024, 576, 0.1f, 1000);
    EXPECT_NEAR(demo[0][0], 2.0992785, 1e-5);
    EXPECT_NEAR(demo[1][1], 3.7320506, 1e-5);
    EXPECT_NEAR(demo[2][2], -1.0002, 1e-6);
    EXPECT_NEAR(demo[3][2], -0.20002, 1e-6);

    // An off-centre frustum keeps its shift terms.
    mat4 off = mat4::frustum(-1, 3, -2, 2, 1, 1000);
    // (r + l) / (r - l) = (3 - 1) / 4 = 0.5, while the vertical range is centred and gives 0.
    EXPECT_NEAR(off[2][0], 0.5, 1e-7);
    EXPECT_NEAR(off[2][1], 0.0, 1e-7);
    // Empty ranges stay finite.
    mat4 flat = mat4::frustum(1, 1, 1, 1, 1, 1);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(std::isfinite(flat[c][r]));
}

TEST(Math, LookatAndItsInverse)
{
    mat4 view = mat4::lookat(vec3(0, 50, 50), vec3(0, 0, 0), vec3(0, 1, 0));
    // The eye looks down at 45 degrees, so sine and cosine are both sqrt(0.5). Its distance from
    // the target is 50 * sqrt(2), the shift in the last column.
    double h = std::sqrt(0.5);
    double const expected[4][4] = {
        { 1, 0, 0, 0 }, { 0, h, h, 0 }, { 0, -h, h, 0 }, { 0, 0, -50 * std::sqrt(2.0), 1 }
    };
    ExpectNear(view, expected, 1e-5);

    mat4 back = inverse(view);
    // The last column of the inverse is where the view's origin lies in the world, which is the
    // eye.
    ExpectNear(back[3].xyz(), 0, 50, 50, 1e-4);
    EXPECT_NEAR(back[3][3], 1.0, 1e-6);

    // The eye maps to the origin, the target onto the negative z axis.
    vec4 target = view * vec4(0, 0, 0, 1);
    ExpectNear(target.xyz(), 0, 0, -50 * std::sqrt(2.0), 1e-4);
}

TEST(Math, DeterminantAndInverse)
{
    mat4 t = inverse(mat4::translate(1, 2, 3));
    EXPECT_EQ(t, mat4::translate(-1, -2, -3));

    mat4 m = mat4::translate(4, -2, 7) * mat4::rotate(33, 1, 1, 0) * mat4::scale(2, 3, 0.5f);
    // Translation and rotation have determinant 1, so only the scale counts: 2 * 3 * 0.5 = 3.
    EXPECT_NEAR(determinant(m), 3.0, 1e-5);
    mat4 product = m * inverse(m);
    double const identity[4][4] = {
        { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 }
    };
    ExpectNear(product, identity, 1e-5);

    // A matrix with known non-trivial cofactors, worked by hand:
    // rows (2 0 0 1), (0 1 0 0), (0 0 3 0), (1 0 0 1): det = 3 * (2 - 1) = 3.
    mat4 g(vec4(2, 0, 0, 1), vec4(0, 1, 0, 0), vec4(0, 0, 3, 0), vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(determinant(g), 3.0f);
    // The block (2 1, 1 1) formed by the first and last axes has determinant 1 and inverse (1 -1,
    // -1 2); the other two axes are inverted on their own.
    double const ginv[4][4] = {
        { 1, 0, 0, -1 }, { 0, 1, 0, 0 }, { 0, 0, 1.0 / 3, 0 }, { -1, 0, 0, 2 }
    };
    ExpectNear(inverse(g), ginv, 1e-6);

    mat3 r = mat3::rotate(40, 0, 1, 1) * mat3::scale(1, 2, 4);
    EXPECT_NEAR(determinant(r), 8.0, 1e-5);
    mat3 ri = r * inverse(r);
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(ri[c][k], c == k ? 1.0 : 0.0, 1e-5);

    // Singular input has no inverse; the identity comes back.
    EXPECT_EQ(inverse(mat4()), mat4(1.0f));
    EXPECT_EQ(inverse(mat3::scale(1, 0, 1)), mat3(1.0f));
}

namespace
{

// The cofactor inverse written out the plain way, one 3x3 minor at a time:
// the fast form shares its 2x2 determinants and must give the same bits.
float PlainCofactor(mat4 const &m, int c, int r)
{
    float e[3][3];
    // ci and rj count the columns and rows that are kept. With c = 1, columns 0, 2 and 3 of m
    // become e[0], e[1] and e[2].
    for (int i = 0, ci = 0; i < 4; ++i)
    {
        if (i == c)
            continue;
        for (int j = 0, rj = 0; j < 4; ++j)
            if (j != r)
                e[ci][rj++] = m[i][j];
        ++ci;
    }
    // The grouping and order of these terms are part of the test: another arrangement is equal in
    // algebra but can round differently, and the results are compared bit by bit.
    float minor = e[0][0] * (e[1][1] * e[2][2] - e[2][1] * e[1][2]) -
                  e[1][0] * (e[0][1] * e[2][2] - e[2][1] * e[0][2]) +
                  e[2][0] * (e[0][1] * e[1][2] - e[1][1] * e[0][2]);
    return ((c + r) & 1) ? -minor : minor;
}

float PlainDeterminant(mat4 const &m)
{
    // Starting from 0.0f turns a sum of nothing but negative zeros into a positive zero, which the
    // bitwise comparison can tell apart.
    float d = 0.0f;
    for (int c = 0; c < 4; ++c)
        d += m[c][0] * PlainCofactor(m, c, 0);
    return d;
}

mat4 PlainInverse(mat4 const &m)
{
    float d = PlainDeterminant(m);
    // Also true for a negative zero.
    if (d == 0.0f)
        return mat4(1.0f);
    // Multiplying by the reciprocal can round differently from dividing by d, so this must stay as
    // it is.
    float k = 1.0f / d;
    mat4 ret;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            ret[i][j] = PlainCofactor(m, j, i) * k;
    return ret;
}

} // namespace

TEST(Math, InverseGivesTheBitsOfThePlainCofactorForm)
{
    std::vector<mat4> cases = {
        mat4(1.0f),
        mat4::translate(1, 2, 3),
        mat4::lookat(vec3(0, 50, 50), vec3(0, 0, 0), vec3(0, 1, 0)),
        mat4::lookat(vec3(-15, 10, 0), vec3(0, 0, 0), vec3(0, 1, 0)) * mat4::rotate(33, 1, 1, 0),
        mat4::perspective(30, 1024, 576, 0.1f, 1000),
        mat4::scale(-0.0f, 1, 2), // singular, with a negative zero
    };
    // Random matrices, some with zeros, negative zeros and repeated values,
    // where the order of every product and sum shows in the bits.
    std::mt19937 random(23);
    // The generator's seed is fixed, so one standard library yields the same matrices on each run
    // and a failure can be repeated.
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    std::uniform_int_distribution<int> kind(0, 5);
    for (int n = 0; n < 20000; ++n)
    {
        mat4 m;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                int k = kind(random);
                // On average one element in six is 0, one in six is -0, one in six is a whole
                // number, and the remaining half are arbitrary.
                m[c][r] = k == 0   ? 0.0f
                          : k == 1 ? -0.0f
                          : k == 2 ? std::round(value(random))
                                   : value(random);
            }
        cases.push_back(m);
    }
    for (mat4 const &m : cases)
    {
        mat4 fast = inverse(m), plain = PlainInverse(m);
        float d = determinant(m), plain_d = PlainDeterminant(m);
        // memcmp and not ==, because == holds 0 and -0 to be equal and a NaN to differ from
        // itself. ASSERT ends the test at the first mismatch instead of reporting thousands.
        ASSERT_EQ(memcmp(&fast, &plain, sizeof(mat4)), 0);
        ASSERT_EQ(memcmp(&d, &plain_d, sizeof(float)), 0);
    }
}

TEST(Math, NormalMatrixUndoesNonUniformScale)
{
    mat4 mv = mat4::rotate(30, 0, 0, 1) * mat4::scale(2, 1, 1);
    mat3 n = normalmatrix(mv);
    // A surface tangent along (1, 1, 0) before scaling has normal (1, -1, 0);
    // after the transform the normal must stay perpendicular to the tangent.
    vec3 tangent = mat3(mv) * vec3(1, 1, 0);
    // Before the rotation the tangent is (2, 1, 0) and the normal has to become a multiple of
    // (0.5, -1, 0), giving 1 - 1 = 0. Using mv itself would give (2, -1, 0) and a product of 3.
    vec3 normal = n * vec3(1, -1, 0);
    EXPECT_NEAR(dot(tangent, normal), 0.0, 1e-5);
}

TEST(Math, QuaternionRotation)
{
    quat q = quat::rotate(90, vec3(0, 0, 1));
    ExpectNear(tomat3(q) * vec3(1, 0, 0), 0, 1, 0);
    // The axis is not unit length here either, and both ways of building the rotation must agree
    // on it.
    mat3 a = tomat3(quat::rotate(70, vec3(1, 2, 3)));
    mat3 b = mat3::rotate(70, 1, 2, 3);
    for (int c = 0; c < 3; ++c)
        ExpectNear(a[c], b[c].x, b[c].y, b[c].z, 1e-6);
    // A zero axis gives the default quaternion whatever the angle, unlike mat3::rotate, which
    // leaves a scaled identity.
    EXPECT_EQ(quat::rotate(45, vec3(0, 0, 0)), quat());
}
