#pragma once

// The base of everything that lives across frames, and its life cycle:
// created with new, owned by the Ticker (ticker.h), ticked every frame,
// deleted by the Ticker once nobody references it.
//
// Threads: construct on any thread (the constructor registers with the
// Ticker). GameTick runs on the game thread and DrawTick on the main
// thread, never at the same time; the Ticker deletes entities on the game
// thread.
//
//   class Spinner : public ruk::Entity
//   {
//   public:
//       Spinner() { m_gamegroup = 0; m_drawgroup = 8; }
//   protected:
//       void GameTick(float s) override { Entity::GameTick(s); m_angle += 90 * s; }
//       void DrawTick(float s) override { Entity::DrawTick(s); ...draw... }
//       float m_angle = 0;
//   };

#include <atomic>
#include <cstdint>

namespace ruk
{

class Ticker;

// Everything that lives across frames. An entity is created with new,
// registers itself with the Ticker from its constructor and is deleted
// only by the Ticker, once nobody holds a reference to it (Ticker::Ref and
// Ticker::Unref). Each frame it gets one game tick on the game thread and
// then one draw tick on the main thread; the two never run at once, so a
// subclass may share fields between its ticks without locking.
//
// A subclass sets m_gamegroup and m_drawgroup in its own constructor; they
// must not change afterwards.
class Entity
{
    friend class Ticker;

public:
    // Game groups 0 to 4 tick in order, then draw groups 5 to 13.
    static int const GameGroupCount = 5;
    static int const GroupCount = 14;

    Entity();
    Entity(Entity const &) = delete;
    Entity &operator=(Entity const &) = delete;

    virtual char const *Name();
    virtual ~Entity();
    // Overrides do their work and call the base version, normally first:
    // the Ticker logs every tick that does not reach it.
    virtual void GameTick(float seconds);
    virtual void DrawTick(float seconds);

protected:
    // Tick states: the Ticker sets the odd ones before a tick and the base
    // ticks set the even ones, so a subclass that skips its base is noticed.
    enum
    {
        Idle = 0,
        InGameTick = 1,
        GameTickDone = 2,
        InDrawTick = 3,
        DrawTickDone = 4,
    };

    int32_t m_gamegroup;
    int32_t m_drawgroup;
    int32_t m_tickstate;
    Entity *m_nextgame;
    Entity *m_nextdraw;
    Entity *m_nextauto;
    // Touched from both threads (references are taken and dropped by
    // whoever holds the entity); relaxed atomics keep that well defined.
    std::atomic<int32_t> m_refs;
    std::atomic<int32_t> m_autoreleased;
    std::atomic<int32_t> m_scheduled;
};

} // namespace ruk
