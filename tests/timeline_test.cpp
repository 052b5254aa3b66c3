/*
 * Pins down the order in which cells land and the timeline that turns elapsed time into draws,
 * colours, grid resolution, scroll and the start of the music. A timeline moves only through
 * Advance, which takes a time step and the cells, and the tests read the state that the last call
 * left behind. Some tests take many small ticks and others one large step, depending on whether
 * the path or only the time matters. Tests that don't look at the spheres pass an empty cell
 * array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "cells.h"
#include "timeline.h"

using orvanis::Timeline;
using ruk::vec4;

namespace
{

ruk::Array<ruk::ivec2> Cells()
{
    // Built on a fresh thread, as at start-up, so its random sequence is new.
    ruk::Array<ruk::ivec2> cells;
    // The join comes before the return, so the array is completely written when it is read.
    std::thread([&] { cells = orvanis::ShuffledCells(); }).join();
    return cells;
}

// Runs the timeline to time t in 1/30 s ticks plus one last partial tick.
Timeline At(float t, ruk::Array<ruk::ivec2> const &cells)
{
    Timeline timeline;
    int ticks = (int)(t * 30.0f);
    for (int i = 0; i < ticks; ++i)
        timeline.Advance(1.0f / 30.0f, cells);
    // Measured from the timeline's own clock, so it also makes up for rounding gathered over the
    // ticks. If the sum has already run past t, the rest is negative and no step is taken.
    float rest = t - timeline.Time();
    if (rest > 0.0f)
        timeline.Advance(rest, cells);
    return timeline;
}

void ExpectNear(vec4 got, vec4 want)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f) << "component " << i;
}

} // namespace

TEST(Cells, AreAFixedPermutationOfTheGrid)
{
    auto cells = Cells();
    ASSERT_EQ(cells.Count(), 900);
    std::vector<int> seen(900, 0);
    for (auto c : cells)
    {
        // Must stop the test before the next line, where a cell outside the grid would index past
        // the 900 counters.
        ASSERT_TRUE(c.x >= 0 && c.x < 30 && c.y >= 0 && c.y < 30);
        ++seen[c.x * 30 + c.y];
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    // A second thread starts a new random sequence, so an equal result shows that the order
    // doesn't change from run to run.
    auto again = Cells();
    for (int i = 0; i < 900; ++i)
        ASSERT_TRUE(cells[i].x == again[i].x && cells[i].y == again[i].y) << i;
}

TEST(Cells, LandInOneExactOrder)
{
    auto cells = Cells();
    ASSERT_EQ(cells.Count(), 900);
    // Some places of the order. Where the sweep meets a partner as far from
    // the centre as the cell itself, it swaps them: (0, 19) at 19 with
    // (19, 0) at 570; the cells at 101 and 543 came by such swaps too.
    struct Place
    {
        int k;
        ruk::ivec2 cell;
    } const places[] = {
        { 0, { 0, 0 } },    { 1, { 5, 10 } },    { 2, { 4, 2 } },     { 3, { 19, 19 } },
        { 4, { 14, 27 } },  { 19, { 19, 0 } },   { 101, { 12, 22 } }, { 366, { 0, 19 } },
        { 367, { 26, 5 } }, { 543, { 12, 27 } }, { 827, { 22, 15 } }, { 899, { 9, 5 } },
    };
    for (Place const &p : places)
        EXPECT_TRUE(cells[p.k].x == p.cell.x && cells[p.k].y == p.cell.y)
            << "cell " << p.k << " is (" << cells[p.k].x << ", " << cells[p.k].y << ")";
    // And all of it, folded into one number.
    uint32_t hash = 0;
    // The hash depends on order as well as content: cells numbered 0 and 160 fold to 0 * 31 + 160
    // = 160, but the other way round to 160 * 31 + 0 = 4960. Unsigned arithmetic makes the
    // overflow a well-defined wrap.
    for (auto c : cells)
        hash = hash * 31u + (uint32_t)(c.x * 30 + c.y);
    EXPECT_EQ(hash, 2901076846u);
}

TEST(Timeline, DrawListSizesPerPhase)
{
    auto cells = Cells();
    struct Case
    {
        float t;
        int draws;
    };
    // These times lie inside the phases, not on their boundaries. 900 is one draw per cell, which
    // is why real cells are needed here, and 1024 is the 32 by 32 torus wall. The list is empty at
    // both ends of the show.
    for (Case c : { Case{ 5.0f, 0 }, Case{ 20.0f, 1 }, Case{ 30.0f, 900 }, Case{ 45.0f, 1 },
                    Case{ 50.0f, 121 }, Case{ 60.0f, 1024 }, Case{ 100.0f, 1 }, Case{ 151.0f, 0 } })
        EXPECT_EQ(At(c.t, cells).DrawList().Count(), c.draws) << "t = " << c.t;
}

TEST(Timeline, MusicStartsInExactlyOneTickTheFirstPast9AndAHalf)
{
    // Can stay empty: 400 ticks reach only about 13.3 s, well before the spheres.
    ruk::Array<ruk::ivec2> cells;
    Timeline timeline;
    int starts = 0;
    for (int i = 0; i < 400; ++i)
    {
        timeline.Advance(1.0f / 30.0f, cells);
        if (timeline.MusicStarts())
        {
            ++starts;
            // Together the two bounds say that this tick crossed 9.5: the time is past it now and
            // was not before the tick.
            EXPECT_GT(timeline.Time(), 9.5f);
            EXPECT_LE(timeline.Time() - 1.0f / 30.0f, 9.5f);
        }
    }
    EXPECT_EQ(starts, 1);
}

TEST(Timeline, MusicStartsInTheTickAfterOneEndingOn9AndAHalf)
{
    // Halves and quarters add up without rounding, so these ticks land on 9.5 exactly. 19 * 0.5 =
    // 9.5 doesn't start the music yet, tick 20 does; 38 * 0.25 = 9.5 likewise leaves it to tick
    // 39.
    struct Case
    {
        char const *what;
        std::vector<float> ticks;
        int starts_in; // counted from 1
    } const cases[] = {
        { "half seconds", std::vector<float>(40, 0.5f), 20 },
        { "quarter seconds", std::vector<float>(80, 0.25f), 39 },
        { "to 9.5 at once, then a moment", { 9.5f, 0.001f, 0.5f }, 2 },
        { "from 9 to 10 in one", { 9.0f, 1.0f, 1.0f }, 2 },
        { "past 9.5 at once", { 9.75f, 0.25f }, 1 },
    };
    ruk::Array<ruk::ivec2> cells;
    for (Case const &c : cases)
    {
        SCOPED_TRACE(c.what);
        Timeline timeline;
        std::vector<int> starts;
        for (size_t i = 0; i < c.ticks.size(); ++i)
        {
            timeline.Advance(c.ticks[i], cells);
            if (timeline.MusicStarts())
                starts.push_back((int)i + 1);
        }
        // Comparing the whole list catches a missing start, a late one and a repeated one alike.
        EXPECT_EQ(starts, std::vector<int>{ c.starts_in });
    }
}

TEST(Timeline, IntroGrowsTheGridUntilTenThenJumps)
{
    ruk::Array<ruk::ivec2> cells;
    Timeline timeline;
    timeline.Advance(10.0f, cells); // exactly 10: still the intro
    // The grid grows by 12 columns and 4 rows a second: 120 by 40 after 10 s, 24 by 8 after 2 s.
    EXPECT_FLOAT_EQ(timeline.Resolution().x, 120.0f);
    EXPECT_FLOAT_EQ(timeline.Resolution().y, 40.0f);
    EXPECT_EQ(timeline.DrawList().Count(), 0);
    Timeline early;
    early.Advance(2.0f, cells);
    EXPECT_FLOAT_EQ(early.Resolution().x, 24.0f);
    EXPECT_FLOAT_EQ(early.Resolution().y, 8.0f);
    // The smallest step past 10 leaves the intro, so the first draw appears while the horizontal
    // resolution carries on from 120.
    timeline.Advance(0.001f, cells);
    EXPECT_EQ(timeline.DrawList().Count(), 1);
    EXPECT_FLOAT_EQ(timeline.Resolution().x, 120.0f);
}

TEST(Timeline, ColoursAtPhaseBoundariesAndLateInTheShow)
{
    ruk::Array<ruk::ivec2> cells;
    struct Case
    {
        float t;
        vec4 color2;
        float scroll;
    };
    // A boundary still belongs to the phase it ends. At 25.5 the scroll counts 15.5 s from 10, and
    // at 41 it counts 15.5 s from 25.5, instead of starting again at 0.
    for (Case c : { Case{ 25.5f, vec4(0.5f, 0.0f, 0.0f, 1.0f), 15.5f * 0.005f },
                    Case{ 41.0f, vec4(0.5f, 0.5f, 0.0f, 1.0f), 15.5f * 0.005f },
                    Case{ 48.5f, vec4(1.0f, 0.5f, 0.0f, 1.0f), 7.0f * 0.005f },
                    Case{ 56.0f, vec4(0.0f, 0.2f, 0.5f, 1.0f), 7.5f * 0.0045454544f },
                    Case{ 71.0f, vec4(0.0f, 1.0f, 0.5f, 1.0f), 15.0f * 0.005f },
                    Case{ 100.0f, vec4(0.144f, 0.144f, 0.144f, 0.72f), 0.51f } })
    {
        Timeline timeline;
        // One step from 0 goes straight to the time, so the values can't rely on earlier phases
        // having been ticked through.
        timeline.Advance(c.t, cells);
        SCOPED_TRACE(c.t);
        ExpectNear(timeline.Color2(), c.color2);
        ExpectNear(timeline.Color1(), vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_NEAR(timeline.ScrollTime(), c.scroll, 1e-4f);
    }
}

TEST(Timeline, SpheresHangThenRestOnTheirCells)
{
    auto cells = Cells();
    // Column 3 of the model matrix is the translation, and its component 1 is y.
    auto height = [](Timeline const &timeline, int k)
    { return timeline.DrawList()[k].model[3][1]; };
    Timeline start;
    // Just past the boundary at 25.5, because at 25.5 itself the list still belongs to the phase
    // before.
    start.Advance(25.5f + 0.001f, cells);
    int hanging = 0;
    for (int k = 0; k < 900; ++k)
        hanging += height(start, k) > 17.9f;
    EXPECT_GE(hanging, 890); // all but the first few of the landing order
    Timeline end;
    // The last moment of the sphere phase, by which even the last cell in the order must have
    // landed.
    end.Advance(41.0f, cells);
    for (int k = 0; k < 900; ++k)
        ASSERT_LE(height(end, k), 0.0f + 1e-3f) << k;
}

TEST(Timeline, TorusWallIsAThirtyTwoSquareWallSixApart)
{
    ruk::Array<ruk::ivec2> cells;
    Timeline timeline;
    timeline.Advance(60.0f, cells);
    auto const &draws = timeline.DrawList();
    ASSERT_EQ(draws.Count(), 1024);
    for (int n = 0; n < 1024; ++n)
    {
        ruk::mat4 const &m = draws[n].model;
        EXPECT_EQ(draws[n].mesh, orvanis::MeshTorus);
        // The upper bits of n are the row and the lower five the column, and 15.5 centres the wall
        // on 0. For n = 33 both are 1, so y and z are (1 - 15.5) * 6 = -87.
        EXPECT_NEAR(m[3][1], ((n >> 5) - 15.5f) * 6.0f, 1e-4f);
        EXPECT_NEAR(m[3][2], ((n & 31) - 15.5f) * 6.0f, 1e-4f);
        // Depth is only held to a range, with a small margin for rounding, while y and z are exact
        // places.
        EXPECT_TRUE(m[3][0] > -5.001f && m[3][0] <= 95.001f) << m[3][0];
    }
}
