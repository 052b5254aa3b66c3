#include "ticker.h"

#include <climits>
#include <mutex>

#include "entity.h"
#include "platform/cputime.h"
#include "platform/game_ticks.h"
#include "platform/rand.h"
#include "platform/timer.h"
#include "ruk/base/assert.h"
#include "ruk/base/log.h"

namespace ruk
{

namespace
{

float const max_delta = 1.0f / 15.0f;

// Adds to an atomic float; relaxed is enough, the frame hand-off through
// the queues orders everything that depends on the value.
void Add(std::atomic<float> &value, float x)
{
    float old = value.load(std::memory_order_relaxed);
    while (!value.compare_exchange_weak(old, old + x, std::memory_order_relaxed))
        ;
}

} // namespace

// The Ticker's process-wide state, one record made during static
// initialisation (its timer measures the first game tick from then) and torn
// down after main has returned; the fields say which thread writes them.
struct Ticker::Data
{
    ~Data();

    static void TimedGameTick();
    static void GameTick();
    static void Poke();
    static void Collect();
    static void Delete(Entity *entity);
    static void HandOff();
    static void TickGame(Entity *entity, float seconds);
    static void TickDraw(Entity *entity, float seconds);

    // Guards what any thread may change at any time: the creation queue,
    // the autorelease list and its count. Never held while entity code runs.
    std::mutex m_lock;
    // Registered since the last hand-off, linked by m_nextgame. Only the
    // hand-off at the start of a frame moves them on, so the game thread
    // never sees an entity whose constructor is still running.
    Entity *m_creation = nullptr;
    // Handed to the game thread, which files them into their groups.
    Entity *m_collect = nullptr;
    Entity *m_autorelease = nullptr;
    // Autorelease references handed to the Ticker and not given back.
    int32_t m_autocount = 0;

    // Game lists 0-4 linked by m_nextgame, draw lists 5-13 by m_nextdraw.
    Entity *m_list[Entity::GroupCount] = {};
    // Read by the main loop while the game thread deletes entities; the
    // release on each decrement publishes the destructor's work.
    std::atomic<int32_t> m_nentities{ 0 };
    // Written by the game thread; RequestQuit reads it on the main thread.
    std::atomic<int32_t> m_frame{ 0 };
    Timer m_timer;
    std::atomic<float> m_deltatime{ 0.0f };
    // CPU seconds of the last game tick (written on the game thread before
    // the draw-tick queue hands the frame over), and the main thread's CPU
    // clock when the draw ticks of the frame began.
    std::atomic<double> m_gamecpu{ 0.0 };
    double m_drawstart = 0.0;
    // Measured game time minus nominal frame time: positive while late.
    std::atomic<float> m_bias{ 0.0f };
    float m_fps = 0.0f;
    // When positive, every game tick lasts exactly this long and frames
    // are not paced (offline capture).
    float m_fixedstep = 0.0f;

    // Main thread only, like the draw pass that calls them.
    FrameHooks m_hooks = { nullptr, nullptr };

    // The game thread (or, without threads, the inline runner).
    GameTicks *m_gameticks = nullptr;

    // Set by RequestQuit, normally from a draw tick while the game thread
    // waits; atomic so that a call from elsewhere is still well defined.
    std::atomic<int32_t> m_quitting{ 0 };
    std::atomic<int32_t> m_quitframe{ 0 };
    int32_t m_quitdelay = 20;
    int32_t m_panic = 0;
};

static Ticker::Data data;

Ticker::Data::~Data()
{
    // A released game tick may still be deleting entities: let it finish
    // before looking at what it changes.
    if (m_gameticks)
        m_gameticks->Drain();

    int32_t count = m_nentities.load(std::memory_order_acquire);
    ASSERT(count == 0, "still %i entities in ticker\n", count);
    ASSERT(m_autocount == 0, "still %i autoreleased entities\n", m_autocount);
    Log::Debug("%i frames required to quit\n", m_frame.load() - m_quitframe.load());

    delete m_gameticks;
}

void Ticker::Register(Entity *entity)
{
    std::lock_guard<std::mutex> guard(data.m_lock);
    entity->m_nextgame = data.m_creation;
    data.m_creation = entity;
    entity->m_autoreleased.store(1, std::memory_order_relaxed);
    entity->m_nextauto = data.m_autorelease;
    data.m_autorelease = entity;
    ++data.m_autocount;
    entity->m_refs.store(1, std::memory_order_relaxed);
    data.m_nentities.fetch_add(1, std::memory_order_relaxed);
}

void Ticker::Ref(Entity *entity)
{
    ASSERT(entity, "dereferencing nullptr entity\n");
    bool scheduled = entity->m_scheduled.load(std::memory_order_relaxed);
    ASSERT(!scheduled, "referencing entity scheduled for destruction %s\n", entity->Name());

    {
        std::lock_guard<std::mutex> guard(data.m_lock);
        if (entity->m_autoreleased.load(std::memory_order_relaxed))
        {
            // The caller takes over the reference the Ticker held.
            for (Entity **link = &data.m_autorelease; *link; link = &(*link)->m_nextauto)
            {
                if (*link == entity)
                {
                    *link = entity->m_nextauto;
                    --data.m_autocount;
                    break;
                }
            }
            entity->m_autoreleased.store(0, std::memory_order_relaxed);
            return;
        }
    }
    entity->m_refs.fetch_add(1, std::memory_order_relaxed);
}

int Ticker::Unref(Entity *entity)
{
    ASSERT(entity, "dereferencing null entity\n");
    int32_t refs = entity->m_refs.load(std::memory_order_relaxed);
    ASSERT(refs > 0, "dereferencing unreferenced entity %s\n", entity->Name());
    bool autoreleased = entity->m_autoreleased.load(std::memory_order_relaxed);
    ASSERT(!autoreleased, "dereferencing autoreleased entity %s\n", entity->Name());
    // Nothing is destroyed here: the next collection pass notices 0.
    return entity->m_refs.fetch_sub(1, std::memory_order_relaxed) - 1;
}

void Ticker::Setup(float fps)
{
    ASSERT(!data.m_gameticks);
    data.m_fps = fps;
    data.m_gameticks = new GameTicks(Data::TimedGameTick);
    Data::HandOff();
    data.m_gameticks->Release();
}

void Ticker::Data::TimedGameTick()
{
    double const start = ThreadCpuSeconds();
    GameTick();
    data.m_gamecpu.store(ThreadCpuSeconds() - start, std::memory_order_relaxed);
}

void Ticker::Data::HandOff()
{
    std::lock_guard<std::mutex> guard(data.m_lock);
    // The game thread drained the previous batch in the tick it just ran.
    data.m_collect = data.m_creation;
    data.m_creation = nullptr;
}

void Ticker::Data::GameTick()
{
    int32_t frame = data.m_frame.fetch_add(1, std::memory_order_relaxed) + 1;

    // The game thread's own random sequence advances by four every frame.
    for (int i = 0; i < 4; ++i)
        ruk::rand();

    float delta = data.m_timer.Get();
    Add(data.m_bias, delta);
    if (delta > max_delta)
    {
        // A stall: game time advances by 1/15 s at most, and the pacing
        // schedule restarts from here.
        delta = max_delta;
        data.m_bias.store(0.0f, std::memory_order_relaxed);
    }
    if (data.m_fixedstep > 0.0f)
    {
        delta = data.m_fixedstep;
        data.m_bias.store(0.0f, std::memory_order_relaxed);
    }
    data.m_deltatime.store(delta, std::memory_order_relaxed);
    data.m_gameticks->Timed();

    if (data.m_quitting.load(std::memory_order_relaxed) &&
        (frame - data.m_quitframe.load(std::memory_order_relaxed)) % data.m_quitdelay == 0)
        Poke();

    Collect();

    // File the new entities at the front of their lists.
    for (Entity *entity = data.m_collect; entity;)
    {
        Entity *next = entity->m_nextgame;
        int game = entity->m_gamegroup, draw = entity->m_drawgroup;
        bool game_ok = game >= 0 && game < Entity::GameGroupCount;
        ASSERT(game_ok, "entity %s has game group %i\n", entity->Name(), game);
        bool draw_ok = draw >= Entity::GameGroupCount && draw < Entity::GroupCount;
        ASSERT(draw_ok, "entity %s has draw group %i\n", entity->Name(), draw);
        entity->m_nextgame = data.m_list[game];
        data.m_list[game] = entity;
        entity->m_nextdraw = data.m_list[draw];
        data.m_list[draw] = entity;
        entity = next;
    }
    data.m_collect = nullptr;

    for (int i = 0; i < Entity::GameGroupCount; ++i)
        for (Entity *entity = data.m_list[i]; entity; entity = entity->m_nextgame)
            if (!entity->m_scheduled.load(std::memory_order_relaxed))
                TickGame(entity, delta);
}

// Shutdown help for entities that stay referenced: drop one reference of
// each, in group order, up to a budget that doubles with every pass. Each
// entity is visited once per pass, through its game list.
void Ticker::Data::Poke()
{
    // Entities that stay stuck for thirty-odd passes would overflow it.
    data.m_panic = data.m_panic < (INT_MAX - 2) / 2 ? 2 * data.m_panic + 2 : INT_MAX;
    int n = 0;
    for (int i = 0; i < Entity::GameGroupCount && n < data.m_panic; ++i)
    {
        for (Entity *entity = data.m_list[i]; entity && n < data.m_panic;
             entity = entity->m_nextgame)
        {
            if (entity->m_refs.load(std::memory_order_relaxed) != 0)
            {
                Log::Error("poking %s\n", entity->Name());
                entity->m_refs.fetch_sub(1, std::memory_order_relaxed);
                ++n;
            }
        }
    }
    if (n > 0)
        Log::Error("%i entities stuck after %i frames, poked %i\n",
                   data.m_nentities.load(std::memory_order_relaxed), data.m_quitdelay, n);
    data.m_quitdelay = data.m_quitdelay > 1 ? data.m_quitdelay / 2 : 1;
}

// Entities are marked only in the draw-list sweep, after the game lists
// were swept, so a marked entity leaves its game list first and its draw
// list last, one pass later, and is deleted then.
void Ticker::Data::Collect()
{
    for (int i = 0; i < Entity::GroupCount; ++i)
    {
        bool draw = i >= Entity::GameGroupCount;
        Entity **link = &data.m_list[i];
        while (Entity *entity = *link)
        {
            Entity **next = draw ? &entity->m_nextdraw : &entity->m_nextgame;
            if (entity->m_scheduled.load(std::memory_order_relaxed))
            {
                *link = *next;
                if (draw)
                    Delete(entity);
                continue;
            }
            if (draw && entity->m_refs.load(std::memory_order_relaxed) <= 0)
                entity->m_scheduled.store(1, std::memory_order_relaxed);
            link = next;
        }
    }
}

void Ticker::Data::Delete(Entity *entity)
{
    if (entity->m_autoreleased.load(std::memory_order_relaxed))
    {
        // Only an entity registered after RequestQuit and then poked can
        // still be on the autorelease list. Unlink it so the list never
        // points at freed memory; m_autocount keeps counting it, and the
        // shutdown check reports it.
        std::lock_guard<std::mutex> guard(data.m_lock);
        for (Entity **link = &data.m_autorelease; *link; link = &(*link)->m_nextauto)
        {
            if (*link == entity)
            {
                *link = entity->m_nextauto;
                break;
            }
        }
    }
    delete entity;
    data.m_nentities.fetch_sub(1, std::memory_order_release);
}

void Ticker::Data::TickGame(Entity *entity, float seconds)
{
    if (entity->m_tickstate != Entity::Idle)
        Log::Error("entity %s [%p] not idle for game tick\n", entity->Name(), (void *)entity);
    entity->m_tickstate = Entity::InGameTick;
    entity->GameTick(seconds);
    if (entity->m_tickstate != Entity::GameTickDone)
        Log::Error("entity %s [%p] missed super game tick\n", entity->Name(), (void *)entity);
    entity->m_tickstate = Entity::Idle;
}

void Ticker::Data::TickDraw(Entity *entity, float seconds)
{
    if (entity->m_tickstate != Entity::Idle)
        Log::Error("entity %s [%p] not idle for draw tick\n", entity->Name(), (void *)entity);
    entity->m_tickstate = Entity::InDrawTick;
    entity->DrawTick(seconds);
    if (entity->m_tickstate != Entity::DrawTickDone)
        Log::Error("entity %s [%p] missed super draw tick\n", entity->Name(), (void *)entity);
    entity->m_tickstate = Entity::Idle;
}

void Ticker::DrawFrame()
{
    ASSERT(data.m_gameticks);

    // Wait until the game thread has finished its tick.
    data.m_gameticks->Wait();

    float delta = data.m_deltatime.load(std::memory_order_relaxed);
    data.m_drawstart = ThreadCpuSeconds();
    for (int i = Entity::GameGroupCount; i < Entity::GroupCount; ++i)
    {
        if (i == Entity::GameGroupCount && data.m_hooks.start)
            data.m_hooks.start();
        for (Entity *entity = data.m_list[i]; entity; entity = entity->m_nextdraw)
            if (!entity->m_scheduled.load(std::memory_order_relaxed))
                Data::TickDraw(entity, delta);
        if (data.m_hooks.group_done)
            data.m_hooks.group_done();
    }

    // The game thread starts the next frame now, while this thread swaps
    // and waits for the deadline.
    Data::HandOff();
    // Release returns once the game tick has read the clock, so the wait
    // below is measured from that start, not from the tick before, whose
    // start the timer still holds until the game thread is scheduled.
    data.m_gameticks->Release();

    if (data.m_fixedstep > 0.0f)
        return;
    float frametime = data.m_fps != 0.0f ? 1.0f / data.m_fps : 0.0f;
    float bias = data.m_bias.load(std::memory_order_relaxed);
    if (frametime > bias + 0.2f)
        frametime = bias + 0.2f;
    if (bias < frametime)
        data.m_timer.Wait(frametime - bias); // from the start of that game tick
    Add(data.m_bias, -frametime);
}

double Ticker::GameTickCpuSeconds()
{
    return data.m_gamecpu.load(std::memory_order_relaxed);
}

double Ticker::DrawStartCpuSeconds()
{
    return data.m_drawstart;
}

void Ticker::SetFrameHooks(FrameHooks hooks)
{
    data.m_hooks = hooks;
}

void Ticker::UseFixedStep(float seconds)
{
    ASSERT(!data.m_gameticks);
    data.m_fixedstep = seconds;
}

bool Ticker::IsFinished()
{
    return data.m_nentities.load(std::memory_order_acquire) == 0;
}

int Ticker::EntityCount()
{
    return data.m_nentities.load(std::memory_order_acquire);
}

bool Ticker::IsQuitting()
{
    return data.m_quitting.load(std::memory_order_relaxed) != 0;
}

void Ticker::RequestQuit()
{
    {
        std::lock_guard<std::mutex> guard(data.m_lock);
        // The autoreleased flags stay set: those entities still cannot be
        // Unref'd by anyone.
        for (Entity *entity = data.m_autorelease; entity; entity = entity->m_nextauto)
        {
            entity->m_refs.fetch_sub(1, std::memory_order_relaxed);
            --data.m_autocount;
        }
        data.m_autorelease = nullptr;
    }
    data.m_quitframe.store(data.m_frame.load(std::memory_order_relaxed), std::memory_order_relaxed);
    data.m_quitting.store(1, std::memory_order_relaxed);
}

} // namespace ruk
