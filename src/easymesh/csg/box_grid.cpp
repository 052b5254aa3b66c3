#include "easymesh/csg/box_grid.h"

#include <algorithm>
#include <cmath>

namespace ruk
{

namespace
{

// The grid's size, in cells: one or two triangles per cell in the largest
// meshes the vertex limit allows.
constexpr double GRID_CELLS = 1 << 18;

} // namespace

BoxGrid::BoxGrid(std::vector<BoundingBox> const &boxes, BoundingBox const &region)
    : m_region(region)
{
    if (region.Empty())
        return;
    std::vector<float> extent;
    for (int j = 0; j < (int)boxes.size(); ++j)
    {
        BoundingBox const &b = boxes[j];
        if (!b.Meets(region))
            continue;
        m_placed.push_back(j);
        extent.push_back(std::max({ b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z }));
    }
    if (m_placed.empty())
        return;
    // The median, so that a few large boxes do not set the size. Larger
    // cells shrink the count along the axes the region spans many cells
    // of, not along a flat one: it is counted again until it fits. An
    // extent out at infinity leaves one cell.
    std::nth_element(extent.begin(), extent.begin() + extent.size() / 2, extent.end());
    double cell = std::max((double)extent[extent.size() / 2], 1e-6);
    auto cells_of = [&](double size)
    {
        double n = 1.0;
        for (int k = 0; k < 3; ++k)
            n *= std::floor(((double)region.hi[k] - region.lo[k]) / size) + 1.0;
        return n;
    };
    for (double n = cells_of(cell); !(n <= GRID_CELLS) && std::isfinite(cell); n = cells_of(cell))
        cell *= std::max(2.0, std::cbrt(n / GRID_CELLS));
    m_inverse = std::isfinite(cell) ? 1.0 / cell : 0.0;
    for (int k = 0; k < 3; ++k)
    {
        double const n = std::ceil(((double)region.hi[k] - region.lo[k]) * m_inverse);
        m_size[k] = n >= 1.0 ? (int)std::min(n, GRID_CELLS) : 1;
    }

    // Counted per cell, then placed.
    m_start.assign((size_t)m_size[0] * m_size[1] * m_size[2] + 1, 0);
    int lo[3], hi[3];
    auto each_cell = [&](auto &&visit)
    {
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x)
                    visit(Cell(x, y, z));
    };
    std::vector<int> small;
    for (int j : m_placed)
        if (Range(boxes[j], lo, hi))
        {
            small.push_back(j);
            each_cell([&](int c) { ++m_start[c + 1]; });
        }
        else
            m_large.push_back(j);
    for (size_t c = 1; c < m_start.size(); ++c)
        m_start[c] += m_start[c - 1];
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    m_members.resize(m_start.back());
    for (int j : small)
    {
        Range(boxes[j], lo, hi);
        each_cell([&](int c) { m_members[fill[c]++] = j; });
    }
}

int BoxGrid::Clamp(float v, int k) const
{
    // The cell's number, truncated: below the region it is 0 either way.
    double const c = ((double)v - m_region.lo[k]) * m_inverse;
    if (!(c > 0.0))
        return 0;
    return c >= (double)(m_size[k] - 1) ? m_size[k] - 1 : (int)c;
}

bool BoxGrid::Range(BoundingBox const &b, int lo[3], int hi[3]) const
{
    int64_t count = 1;
    for (int k = 0; k < 3; ++k)
    {
        lo[k] = Clamp(b.lo[k], k);
        hi[k] = Clamp(b.hi[k], k);
        count *= hi[k] - lo[k] + 1;
    }
    return count <= MAX_CELLS;
}

} // namespace ruk
