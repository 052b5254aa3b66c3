// The torus: n ring steps around the y axis times n steps around the tube.

#include <algorithm>
#include <cmath>

#include "easymesh/easymesh.h"

namespace ruk
{

void EasyMesh::AppendTorus(int ndivisions, float diameter1, float diameter2)
{
    int n = ndivisions;
    if (n <= 0)
        return;
    int64_t steps = std::min(n, 1 << 20);
    if (!MakeRoom(4 * steps * steps, 6 * steps * steps, "a torus"))
        return;
    int ibase = m_indices.Count();

    float r1 = diameter1 * 0.5f, r2 = diameter2 * 0.5f;
    float c = (r1 + r2) * 0.5f; // radius of the tube's centre circle
    float t = (r2 - r1) * 0.5f; // radius of the tube

    // The vertex limit keeps n small enough for a table of the n angles
    // (both loops step through the same ones).
    constexpr int MaxSteps = 128;
    ASSERT(n <= MaxSteps);
    float cosine[MaxSteps], sine[MaxSteps];
    for (int k = 0; k < n; ++k)
    {
        float angle = (float)k * 2.f * F_PI / (float)n;
        cosine[k] = std::cos(angle);
        sine[k] = std::sin(angle);
    }

    // The tube is covered once: n tube steps, u running from 0 to 1.
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            int const corners[4][2] = { { j, i }, { j, i + 1 }, { j + 1, i }, { j + 1, i + 1 } };
            for (auto const &kl : corners)
            {
                int k = kl[0], l = kl[1];
                float x0 = cosine[k % n] * t + c;
                float cb = cosine[l % n], sb = sine[l % n];
                PushVertex(vec3(x0 * cb - sb * 0.f, t * sine[k % n], x0 * sb + cb * 0.f));
                vec2 uv((float)k / (float)n, (float)l / (float)n);
                SetLastVertexTexCoord(uv);
                SetLastVertexTexCoord2(uv);
            }
            int base = m_vert.Count() - 4;
            PushTriangle(0, 2, 3, base);
            PushTriangle(0, 3, 1, base);
        }
    }

    ComputeFlatNormals(ibase, m_indices.Count() - ibase);
}

} // namespace ruk
