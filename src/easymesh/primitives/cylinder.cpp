// The cylinder, the cone and everything between: n sides from the bottom
// diameter at y = -h/2 to the top diameter at y = +h/2, optionally capped.

#include <algorithm>
#include <cmath>

#include "easymesh/easymesh.h"

namespace ruk
{

void EasyMesh::AppendCylinder(int nsides, float height, float d1, float d2, int dualside,
                              int smooth, int close)
{
    int n = nsides;
    int64_t sides = std::max(std::min(n, 1 << 20), 0);
    int64_t vertices = (smooth ? 2 : 4) * sides + (close ? 2 * (sides + 1) : 0);
    int64_t indices = (dualside ? 12 : 6) * sides + (close ? 6 * sides : 0);
    if (!MakeRoom(vertices, indices, "a cylinder"))
        return;

    MeshBuildState &state = BuildState();
    vec4 color = state.color, color2 = state.color2;
    int vbase = m_vert.Count();

    float r1 = d1 * 0.5f, r2 = d2 * 0.5f;
    mat3 m = mat3::rotate(360.f / (float)n, 0.f, 1.f, 0.f);
    vec3 p1(r1, height * -0.5f, 0.f), p2(r2, height * 0.5f, 0.f);
    vec2 uv1(0.f, 0.f), uv2(0.f, 1.f);
    float step = 1.f / (float)n;

    // The exact outward normal of the slanted side from (r1, -h/2) to
    // (r2, +h/2): its generator (r2 - r1, h) turned by a right angle. A
    // faceted side is flat: across the middle of a face both radii shrink by
    // cos(180 / n), and so does the slope. A flat ring (h = 0) faces straight
    // up or down; a point has no normal.
    float slope = r1 - r2;
    if (!smooth)
        slope *= std::cos(F_PI / (float)n);
    vec3 nrm = height < 0.f ? vec3(-height, -slope, 0.f) : vec3(height, slope, 0.f);
    if (!smooth)
        nrm = mat3::rotate(180.f / (float)n, 0.f, 1.f, 0.f) * nrm; // middle of the first face
    nrm = normalize(nrm);

    auto push = [&](vec3 const &pos, vec2 const &uv, bool top)
    {
        PushVertex(pos);
        SetLastVertexNormal(nrm);
        SetLastVertexTexCoord(uv);
        SetLastVertexTexCoord2(uv);
        if (top)
            SetLastVertexColor(color2);
    };

    for (int i = 0; i < n; ++i)
    {
        push(p1, uv1, false);
        push(p2, uv2, true);
        if (smooth)
        {
            int k = ((i + 1) % n) * 2, j = 2 * i;
            PushQuad(k, k + 1, j + 1, j, vbase);
            if (dualside)
                PushQuad(j, j + 1, k + 1, k, vbase);
        }
        p1 = m * p1;
        p2 = m * p2;
        uv1.x += step;
        uv2.x += step;
        if (!smooth)
        {
            push(p1, uv1, false);
            push(p2, uv2, true);
            int k = 4 * i + 3;
            PushQuad(k - 1, k, k - 2, k - 3, vbase);
            if (dualside)
                PushQuad(k - 3, k - 2, k, k - 1, vbase);
        }
        nrm = m * nrm;
    }

    if (close)
    {
        // A bracket of their own, so that the moves touch only the caps.
        MeshOpen();
        AppendDisc(n, d1, 0);
        Translate(vec3(0.f, height, 0.f));
        Rotate(180.f, vec3(1.f, 0.f, 0.f));
        BuildState().color = color2;
        AppendDisc(n, d2, 0);
        Translate(vec3(0.f, height * 0.5f, 0.f));
        MeshClose();
    }

    BuildState().color = color;
    BuildState().color2 = color2;
}

} // namespace ruk
