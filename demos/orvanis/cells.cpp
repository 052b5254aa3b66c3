/*
 * Lists the 900 grid cells column by column in x, then makes one pass of random swaps that favours
 * cells near the centre.
 */
#include "cells.h"

#include <cstdint>
#include <utility>

#include "platform/rand.h"

namespace orvanis
{

namespace
{

int const grid_side = 30;
int const cell_count = grid_side * grid_side;

int DistanceToCentre(ruk::ivec2 c)
{
    int dx = c.x - grid_side / 2;
    int dy = c.y - grid_side / 2;
    return dx * dx + dy * dy;
}

// A 31-bit value from four 15-bit draws (the bits wrap as in 32-bit
// arithmetic).
uint32_t Draw31()
{
    // Separate statements fix the order of the draws, which operands of a single expression would
    // not.
    uint32_t r1 = (uint32_t)ruk::rand();
    uint32_t r2 = (uint32_t)ruk::rand();
    uint32_t r3 = (uint32_t)ruk::rand();
    uint32_t r4 = (uint32_t)ruk::rand();
    return (r4 ^ ((r3 ^ ((r2 ^ (r1 << 8)) << 8)) << 8)) & 0x7fffffffu;
}

} // namespace

ruk::Array<ruk::ivec2> ShuffledCells()
{
    ruk::Array<ruk::ivec2> cells;
    for (int i = 0; i < cell_count; ++i)
        cells.Push(ruk::ivec2(i / grid_side, i % grid_side));

    for (int k = 1; k < cell_count; ++k)
    {
        int r = (int)(Draw31() % (uint32_t)cell_count);
        // Slot k ends up with the nearer of the two cells; equal distances swap as well.
        if (!(DistanceToCentre(cells[k]) < DistanceToCentre(cells[r])))
            std::swap(cells[k], cells[r]);
    }
    return cells;
}

} // namespace orvanis
