#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "entity.h"
#include "support/ticker_run.h"
#include "ticker.h"

using ruk::Entity;
using ruk::Ticker;
using ruk_test::QuitTicker;
using ruk_test::RunFrames;
using ruk_test::StartTicker;

// Frames paced at a real frame rate. Every test runs in a process of its
// own (one Ticker per process). The machine may be busy, so each measures
// the time over many frames: a late frame is made up by the frames after
// it, and the bounds leave room for that while telling a paced run from an
// unpaced burst or a wrong rate.

namespace
{

using SteadyClock = std::chrono::steady_clock;

// Notes when each of its draw ticks starts; with stall_at, its game tick
// of that number takes 300 ms. Registered before the Ticker starts, so
// its tick numbers are the frame numbers.
class Metronome : public Entity
{
public:
    explicit Metronome(int stall_at = 0) : m_stall_at(stall_at) {}

    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        if (++m_games == m_stall_at)
            usleep(300 * 1000);
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        m_draws.push_back(SteadyClock::now());
    }

    int Draws() const { return (int)m_draws.size(); }

    // Seconds from the start of draw tick `from` to that of draw tick `to`
    // (counted from 1).
    double Between(int from, int to) const
    {
        EXPECT_GE((int)m_draws.size(), to);
        if ((int)m_draws.size() < to)
            return 0.0;
        return std::chrono::duration<double>(m_draws[to - 1] - m_draws[from - 1]).count();
    }

private:
    int m_stall_at;
    int m_games = 0; // game thread only
    std::vector<SteadyClock::time_point> m_draws;
};

// Seconds that `frames` frames take from draw tick `from` on, drawing them
// as needed. A busy machine can hold frames up but never brings them
// forward: a window that comes out at `slow` or more is measured once more
// right after it, and the quicker of the two counts.
double Span(Metronome const &metronome, int from, int frames, double slow)
{
    RunFrames(from + frames - metronome.Draws());
    double seconds = metronome.Between(from, from + frames);
    if (seconds < slow)
        return seconds;
    RunFrames(frames);
    return std::min(seconds, metronome.Between(from + frames, from + 2 * frames));
}

} // namespace

TEST(TickerPacing, AtThirtyFramesASecondThirtyFramesTakeOne)
{
    Metronome *metronome = new Metronome();
    StartTicker(30);
    double seconds = Span(*metronome, 5, 30, 1.4);
    EXPECT_GT(seconds, 0.9);
    EXPECT_LT(seconds, 1.4);
    EXPECT_TRUE(QuitTicker());
}

TEST(TickerPacing, AFrameWaitsAtMostAFifthOfASecond)
{
    // Asked for 2 frames a second, the Ticker draws 5.
    Metronome *metronome = new Metronome();
    StartTicker(2);
    double seconds = Span(*metronome, 2, 5, 1.45);
    EXPECT_GT(seconds, 0.9);
    EXPECT_LT(seconds, 1.45);
    EXPECT_TRUE(QuitTicker());
}

// After a stall the schedule starts again from there: the frames that
// follow are paced, not rushed through to make up for the lost time.
struct Stall
{
    char const *name;
    bool before_start; // the window opening before the first frame
    int game_tick;     // or a game tick that takes 300 ms
};

void PrintTo(Stall const &stall, std::ostream *os)
{
    *os << stall.name;
}

class TickerStall : public testing::TestWithParam<Stall>
{
};

TEST_P(TickerStall, FramesAfterItArePaced)
{
    Stall const stall = GetParam();
    Metronome *metronome = new Metronome(stall.game_tick);
    if (stall.before_start)
        usleep(300 * 1000); // the first game tick measures from start-up
    StartTicker(30);
    int const first = stall.before_start ? 1 : stall.game_tick;
    RunFrames(first + 15);
    // Fifteen frames after the stalled one take half a second, or longer
    // on a busy machine; in a burst they would take under half of that.
    EXPECT_GT(metronome->Between(first, first + 15), 0.4);
    EXPECT_TRUE(QuitTicker());
}

INSTANTIATE_TEST_SUITE_P(Ticker, TickerStall,
                         testing::Values(Stall{ "BeforeTheFirstFrame", true, 0 },
                                         Stall{ "InAGameTick", false, 10 }),
                         [](testing::TestParamInfo<Stall> const &info)
                         { return std::string(info.param.name); });
