#include "platform/game_ticks.h"

#include "platform/rand.h"

namespace ruk
{

// Without threads the game tick runs where the game thread would have been
// released: after the draw ticks of the frame and before the swap, so the
// order of ticks is the threaded one. It draws from a random sequence of
// its own, as the game thread would.
struct GameTicks::Data
{
    void (*tick)();
    unsigned rand_state = RandStart;
};

GameTicks::GameTicks(void (*tick)()) : m_data(new Data{ tick })
{
}

GameTicks::~GameTicks()
{
    delete m_data;
}

void GameTicks::Release()
{
    RandScope scope(m_data->rand_state);
    m_data->tick();
}

void GameTicks::Timed()
{
}

void GameTicks::Wait()
{
}

void GameTicks::Drain()
{
}

} // namespace ruk
