#pragma once

namespace ruk
{

// Where the Ticker's game ticks run: on a game thread of their own while
// the main thread swaps and waits, or, where the platform has no threads
// (a page served without cross-origin isolation), inline on the main
// thread at the moment a thread would have been released. Either way one
// frame's game tick and draw ticks never overlap and keep the same order.
// CMake picks the implementation (RUK_GAME_THREAD).
//
// Release, Wait and Drain on the main thread; Timed from the tick:
//     GameTicks ticks(RunOneGameTick);   // which calls ticks.Timed()
//     ticks.Release();   // game tick N + 1 has started (or run, inline)
//     ticks.Wait();      // ... and is done
class GameTicks
{
public:
    // `tick` runs one game tick; it is called on the game thread.
    explicit GameTicks(void (*tick)());
    // Lets a released tick finish, then ends the thread.
    ~GameTicks();

    GameTicks(GameTicks const &) = delete;
    GameTicks &operator=(GameTicks const &) = delete;

    // Starts one game tick and returns once the tick has called Timed.
    void Release();
    // Called by the tick once it has read the frame clock.
    void Timed();
    // Waits until the oldest released game tick is done.
    void Wait();
    // Waits for every released game tick.
    void Drain();

    struct Data;

private:
    Data *m_data;
};

} // namespace ruk
