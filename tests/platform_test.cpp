/*
 * Checks the platform layer: a bounded blocking queue, a timer, random numbers kept per thread and
 * a string compare that ignores case. The two blocking tests run one side of the queue in a
 * ruk::Thread and the other in the test's own thread. The timer tests measure real time against
 * the steady clock, and the random number tests compare fixed sequences drawn in fresh threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/queue.h"
#include "platform/rand.h"
#include "platform/strings.h"
#include "platform/thread.h"
#include "platform/timer.h"

using namespace std::chrono_literals;

TEST(Queue, KeepsOrderAcrossTheWrap)
{
    ruk::Queue q;
    // Move the start to slot 120 so the next values wrap from 127 to 0.
    for (int i = 0; i < 120; ++i)
        q.Push(i);
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(q.Pop(), i);
    // Filling from slot 120 puts eight values before the wrap and the rest after it.
    for (int i = 0; i < ruk::Queue::Capacity; ++i)
        q.Push(1000 + i);
    for (int i = 0; i < ruk::Queue::Capacity; ++i)
        ASSERT_EQ(q.Pop(), 1000 + i);
}

TEST(Queue, PushBlocksWhileFullUntilAPop)
{
    ruk::Queue q;
    for (int i = 0; i < 128; ++i)
        q.Push(i);
    std::atomic<bool> pushed{ false };
    ruk::Thread producer(
        [&]
        {
            q.Push(128);
            pushed = true;
            return 0;
        });
    // Long enough for the producer to reach its Push; had that not blocked, pushed would be set by
    // now.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(pushed);
    EXPECT_EQ(q.Pop(), 0);
    // At most 500 waits of 10 ms, five seconds, for the producer to wake.
    for (int spins = 0; !pushed && spins < 500; ++spins)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(pushed);
}

TEST(Queue, PopBlocksUntilAPush)
{
    ruk::Queue q;
    // A plain int will do: it is read only after the consumer has been joined.
    int popped = -1;
    {
        ruk::Thread consumer(
            [&]
            {
                popped = q.Pop();
                return 0;
            });
        std::this_thread::sleep_for(50ms);
        q.Push(7);
    } // joins
    EXPECT_EQ(popped, 7);
}

TEST(Timer, WaitRoundsToTheNearestMillisecondAboveHalfOne)
{
    struct Case
    {
        float remaining;
        int milliseconds;
    };
    // Exactly half a millisecond rounds down, 33.6 rounds up to 34, and a deadline already past
    // gives 0.
    for (Case c : { Case{ 0.0004f, 0 }, Case{ 0.0005f, 0 }, Case{ 0.0006f, 1 }, Case{ 0.0334f, 33 },
                    Case{ 0.0336f, 34 }, Case{ -1.0f, 0 } })
        EXPECT_EQ(ruk::Timer::SleepMilliseconds(c.remaining), c.milliseconds) << c.remaining;
}

TEST(Timer, WaitSleepsUntilTheDeadlineAndGetResets)
{
    ruk::Timer timer;
    auto start = std::chrono::steady_clock::now();
    timer.Wait(0.0004f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1ms);
    timer.Wait(0.0334f);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 32ms);
    // Poll leaves the timer running on; Get resets it, so the Poll after it starts near zero.
    EXPECT_GE(timer.Poll(), 0.032f);
    EXPECT_GE(timer.Get(), 0.032f);
    EXPECT_LT(timer.Poll(), 0.01f);
    start = std::chrono::steady_clock::now();
    timer.Wait(-1.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1ms);
}

TEST(Rand, EveryThreadStartsTheSameWindowsSequence)
{
    auto first_three = [] { return std::vector<int>{ ruk::rand(), ruk::rand(), ruk::rand() }; };
    std::vector<int> const expected{ 41, 18467, 6334 };
    for (int t = 0; t < 2; ++t)
    {
        std::vector<int> got;
        // A new thread each round: a shared sequence would go on with its fourth number in the
        // second.
        std::thread([&] { got = first_three(); }).join();
        EXPECT_EQ(got, expected);
    }
    int highest = 0;
    for (int i = 0; i < 100000; ++i)
        highest = std::max(highest, ruk::rand());
    EXPECT_EQ(highest, ruk::RandMax);
}

TEST(Rand, AScopeDrawsFromItsOwnSequenceAndKeepsIt)
{
    // Work run inline for another thread (the game ticks without threads)
    // sees that thread's sequence; the caller's own goes on untouched.
    std::thread(
        []
        {
            unsigned other = ruk::RandStart;
            EXPECT_EQ(ruk::rand(), 41);
            {
                ruk::RandScope scope(other);
                EXPECT_EQ(ruk::rand(), 41);
            }
            EXPECT_EQ(ruk::rand(), 18467);
            {
                // The first scope left its progress in other, so this one continues at the second
                // number.
                ruk::RandScope scope(other);
                EXPECT_EQ(ruk::rand(), 18467);
                EXPECT_EQ(ruk::rand(), 6334);
            }
            EXPECT_EQ(ruk::rand(), 6334);
        })
        .join();
}

TEST(Strings, CompareIgnoresCase)
{
    EXPECT_EQ(ruk::stricmp("Data/Glyphs.PNG", "data/glyphs.png"), 0);
    // By plain character codes 'B' (66) would come before 'a' (97).
    EXPECT_LT(ruk::stricmp("a", "B"), 0);
}
