/*
 * Compares ruk::FindWeldLeaders with a plain quadratic search that serves as the expected answer.
 * Vertex arrays go through both with the same start and a tolerance of 0.1, and the two index
 * arrays must match entry by entry. The inputs run from hand-picked edge cases to random clouds
 * and a regular lattice, so a wrong choice of leader shows up as a differing index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "easymesh/weld.h"
#include "platform/rand.h"

using ruk::Array;
using ruk::MeshVertex;
using ruk::vec3;

namespace
{

// The definition itself: every vertex against every earlier leader.
Array<int> Reference(Array<MeshVertex> const &v, int start, float tolerance)
{
    Array<int> weld;
    int count = v.Count() - start;
    for (int i = 0; i < count; ++i)
    {
        int found = -1;
        vec3 p = v[start + i].position;
        for (int j = 0; j < i && found < 0; ++j)
        {
            vec3 q = v[start + j].position;
            // An entry of -1 marks a leader, and only leaders can be joined, so reach does not
            // chain. With x at 0, 0.1 and 0.2 the result is -1, 0, -1: the third is near the
            // second, but that one is no leader. A NaN difference fails the comparison, so NaN
            // points and equal infinities stay leaders.
            if (weld[j] < 0 && std::fabs(p.x - q.x) <= tolerance &&
                std::fabs(p.y - q.y) <= tolerance && std::fabs(p.z - q.z) <= tolerance)
                found = j;
        }
        weld.Push(found);
    }
    return weld;
}

Array<MeshVertex> Vertices(std::initializer_list<vec3> positions)
{
    Array<MeshVertex> v;
    for (vec3 p : positions)
    {
        MeshVertex m = {};
        m.position = p;
        v.Push(m);
    }
    return v;
}

float Random(float range)
{
    return (float)ruk::rand() / ruk::RandMax * range - range / 2;
}

void ExpectLikeReference(Array<MeshVertex> const &v, int start, char const *what)
{
    Array<int> weld;
    ruk::FindWeldLeaders(v, start, 0.1f, weld);
    Array<int> expected = Reference(v, start, 0.1f);
    // Stops on a length mismatch, before the loop can read past the shorter array.
    ASSERT_EQ(weld.Count(), expected.Count()) << what;
    for (int i = 0; i < weld.Count(); ++i)
        EXPECT_EQ(weld[i], expected[i]) << what << ", vertex " << i;
}

} // namespace

TEST(EasyMeshWeld, FindsTheFirstLeaderInReach)
{
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const step = 0.1f, above = std::nextafter(0.1f, 1.f);
    ExpectLikeReference(Vertices({}), 0, "empty");
    ExpectLikeReference(
        Vertices({ vec3(0.f), vec3(step, 0.f, 0.f), vec3(2 * step, 0.f, 0.f), vec3(above, 0.f, 0.f),
                   vec3(-step, -step, -step), vec3(-0.f, 0.f, -0.f), vec3(0.05f, 0.05f, 0.05f) }),
        0, "bounds");
    ExpectLikeReference(
        Vertices({ vec3(1e30f), vec3(1e30f, 1e30f, std::nextafter(1e30f, 0.f)), vec3(-1e30f),
                   vec3(1e30f), vec3(inf, 0.f, 0.f), vec3(inf, 0.f, 0.f), vec3(nan, 0.f, 0.f),
                   vec3(0.f, nan, 0.f), vec3(-inf), vec3(0.f) }),
        0, "far and not finite");
    // Vertex 0 lies before the start and must not be joined, and indices count from the start: the
    // result is -1, 0, -1, although the last point equals vertex 0.
    ExpectLikeReference(Vertices({ vec3(5.f), vec3(0.f), vec3(0.01f), vec3(5.f) }), 1,
                        "from a start");

    // Dense clouds, where chains of near points make the order matter.
    for (float range : { 0.3f, 1.f, 4.f })
    {
        Array<MeshVertex> cloud;
        for (int i = 0; i < 3000; ++i)
        {
            MeshVertex m = {};
            m.position = vec3(Random(range), Random(range), Random(range));
            cloud.Push(m);
            if (i % 7 == 0)
                cloud.Push(cloud[ruk::rand() % cloud.Count()]);
        }
        ExpectLikeReference(cloud, 0, "cloud");
        ExpectLikeReference(cloud, 100, "cloud from a start");
    }

    // Points on a 0.05 lattice: every neighbour is exactly at, or just off,
    // the tolerance.
    Array<MeshVertex> lattice;
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y)
            for (int z = 0; z < 12; ++z)
            {
                MeshVertex m = {};
                m.position = vec3(x * 0.05f - 0.3f, y * 0.05f, z * 0.05f + 7.f);
                lattice.Push(m);
            }
    ExpectLikeReference(lattice, 0, "lattice");
}
