/*
 * Sets an entity's starting state, hands it to the Ticker, and lets the base ticks confirm the
 * tick state the Ticker set beforehand.
 */
#include "entity.h"

#include "ruk/base/log.h"
#include "ticker.h"

namespace ruk
{

Entity::Entity()
    : m_gamegroup(1), m_drawgroup(8), m_tickstate(Idle), m_nextgame(nullptr), m_nextdraw(nullptr),
      m_nextauto(nullptr), m_refs(0), m_autoreleased(0), m_scheduled(0)
{
    // Runs before any subclass constructor body, so the groups registered here may still be the
    // defaults 1 and 8.
    Ticker::Register(this);
}

char const *Entity::Name()
{
    return "<entity>";
}

Entity::~Entity()
{
    if (!m_scheduled.load(std::memory_order_relaxed))
        Log::Error("entity destructor called directly\n");
}

void Entity::GameTick(float)
{
    if (m_tickstate != InGameTick)
        Log::Error("invalid entity game tick\n");
    // Advances even after a logged mismatch.
    m_tickstate = GameTickDone;
}

void Entity::DrawTick(float)
{
    if (m_tickstate != InDrawTick)
        Log::Error("invalid entity draw tick\n");
    m_tickstate = DrawTickDone;
}

} // namespace ruk
