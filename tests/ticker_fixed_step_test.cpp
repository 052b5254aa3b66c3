/*
 * Runs the Ticker with a fixed step of 1/30 second until an entity has had 60 draw ticks and asks
 * to quit, then checks that every recorded delta is exactly that step and that the run was faster
 * than real time.
 */
#include <chrono>
#include <gtest/gtest.h>
#include <vector>

#include "entity.h"
#include "ticker.h"

namespace
{

std::vector<float> game_deltas, draw_deltas;

class Recorder : public ruk::Entity
{
public:
    void GameTick(float seconds) override
    {
        Entity::GameTick(seconds);
        game_deltas.push_back(seconds);
    }

    void DrawTick(float seconds) override
    {
        Entity::DrawTick(seconds);
        draw_deltas.push_back(seconds);
        // Equality makes the request once, even if more draw ticks follow.
        if (draw_deltas.size() == 60)
            ruk::Ticker::RequestQuit();
    }
};

} // namespace

TEST(TickerFixedStep, EveryTickLastsTheStepAndFramesAreNotPaced)
{
    ruk::Ticker::UseFixedStep(1.0f / 30.0f);
    ruk::Ticker::Setup(30);
    new Recorder;
    auto start = std::chrono::steady_clock::now();
    while (!ruk::Ticker::IsFinished())
        ruk::Ticker::DrawFrame();
    // Paced at 30 frames per second the 60 frames would take two seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    // Without this, a run with no game ticks would pass the loop below.
    ASSERT_GE(game_deltas.size(), 60u);
    for (float d : game_deltas)
        ASSERT_EQ(d, 1.0f / 30.0f);
    for (float d : draw_deltas)
        ASSERT_EQ(d, 1.0f / 30.0f);
}
