#pragma once

// A grid over the bounding boxes of triangles, to find those whose boxes
// meet a given box in about constant time: the broad phase of the mesh
// booleans.
//
// Threads: built and read by one thread; nothing is shared.
//
//     BoxGrid grid(boxes, region);
//     grid.Visit(query, [&](int j) { if (boxes[j].Meets(query)) ...; });

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "easymesh/csg/bounding_box.h"
#include "ruk/base/math.h"

namespace ruk
{

class BoxGrid
{
public:
    // Places the boxes that meet `region` (numbers into `boxes`) in cells
    // about as large as the median box. An empty grid visits nothing.
    BoxGrid() = default;
    BoxGrid(std::vector<BoundingBox> const &boxes, BoundingBox const &region);

    // Calls visit(j) for every placed box j that shares a cell with
    // `query` (some more than once), and for the large ones: a superset of
    // those that meet it, so the caller still tests the boxes themselves.
    template <typename Visit> void ForNear(BoundingBox const &query, Visit &&visit) const
    {
        if (m_start.empty())
            return;
        int lo[3], hi[3];
        if (Range(query, lo, hi))
            for (int z = lo[2]; z <= hi[2]; ++z)
                for (int y = lo[1]; y <= hi[1]; ++y)
                    for (int x = lo[0]; x <= hi[0]; ++x)
                    {
                        int const c = Cell(x, y, z);
                        for (int m = m_start[c]; m < m_start[c + 1]; ++m)
                            visit(m_members[m]);
                    }
        else
            for (int j : m_placed)
                visit(j);
        for (int j : m_large)
            visit(j);
    }

    // How many entries the grid holds: for the booleans' budget.
    int64_t Size() const { return (int64_t)m_members.size() + (int64_t)m_start.size() / 16; }

private:
    // A box spanning more cells than this is visited by every query
    // instead: a few large faces (a box's) beside many small ones would
    // otherwise fill the grid.
    static constexpr int MAX_CELLS = 64;

    bool Range(BoundingBox const &b, int lo[3], int hi[3]) const;
    int Clamp(float v, int k) const;
    int Cell(int x, int y, int z) const { return (z * m_size[1] + y) * m_size[0] + x; }

    BoundingBox m_region;
    double m_inverse = 1.0;
    int m_size[3] = { 1, 1, 1 };
    std::vector<int> m_start, m_members; // per cell, its boxes
    std::vector<int> m_placed, m_large;
};

} // namespace ruk
