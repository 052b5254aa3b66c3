#include "platform/game_ticks.h"

namespace ruk
{

// Without threads the game tick runs where the game thread would have been
// released: after the draw ticks of the frame and before the swap, so the
// order of ticks is the threaded one.
struct GameTicks::Data
{
    void (*tick)();
};

GameTicks::GameTicks(void (*tick)()) : m_data(new Data{ tick }) {}

GameTicks::~GameTicks()
{
    delete m_data;
}

void GameTicks::Release()
{
    m_data->tick();
}

void GameTicks::Timed() {}

void GameTicks::Wait() {}

void GameTicks::Drain() {}

} // namespace ruk
