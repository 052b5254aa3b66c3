#include "platform/game_ticks.h"

#include "platform/queue.h"
#include "platform/thread.h"

namespace ruk
{

struct GameTicks::Data
{
    void (*tick)();
    Queue gametick; // main -> game: 1 runs a game tick, 0 ends the thread
    Queue drawtick; // game -> main: 1 a game tick is done, 0 the thread ended
    // game -> main: the tick just released has read the frame clock.
    Queue timed;
    // An idle worker beside the game thread that waits for one job, which
    // only the shutdown sends.
    Queue diskjob;
    // Released ticks whose completion has not been taken (main thread only).
    int pending = 0;
    Thread *game = nullptr;
    Thread *disk = nullptr;
};

GameTicks::GameTicks(void (*tick)()) : m_data(new Data)
{
    m_data->tick = tick;
    Data *data = m_data;
    m_data->game = new Thread(
        [data]
        {
            while (data->gametick.Pop())
            {
                data->tick();
                data->drawtick.Push(1);
            }
            data->drawtick.Push(0);
            return 0;
        });
    m_data->disk = new Thread(
        [data]
        {
            data->diskjob.Pop();
            return 0;
        });
}

GameTicks::~GameTicks()
{
    Drain();
    m_data->gametick.Push(0);
    m_data->diskjob.Push(0);
    delete m_data->game;
    delete m_data->disk;
    delete m_data;
}

void GameTicks::Release()
{
    m_data->gametick.Push(1);
    ++m_data->pending;
    m_data->timed.Pop();
}

void GameTicks::Timed()
{
    m_data->timed.Push(1);
}

void GameTicks::Wait()
{
    m_data->drawtick.Pop();
    --m_data->pending;
}

void GameTicks::Drain()
{
    for (; m_data->pending > 0; --m_data->pending)
        m_data->drawtick.Pop();
}

} // namespace ruk
