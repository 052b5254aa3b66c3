#pragma once

// The scheduler every entity lives in: it owns entities from registration
// to deletion and runs each frame in two halves, game ticks on its game
// thread and draw ticks on the main thread.
//
// Threads: Register, Ref and Unref from any thread. Setup, UseFixedStep,
// SetFrameHooks and DrawFrame on the main thread; RequestQuit and the two
// CPU-time reads from a draw tick; IsFinished, EntityCount and IsQuitting
// from any thread.
//
//   Ticker::Setup(30);          // once; SdlApp does it
//   while (!Ticker::IsFinished())
//   {
//       Ticker::DrawFrame();
//       SDL_GL_SwapBuffers();
//   }

namespace ruk
{

class Entity;

// The process-wide scheduler. It owns every Entity from registration to
// deletion and runs the frame: the game ticks of all entities on its game
// thread, then their draw ticks on the main thread, strictly alternating,
// with the game thread computing frame N + 1 while the main thread swaps
// and waits for the pacing deadline of frame N.
class Ticker
{
public:
    // What the renderer adds to every draw pass, so that the scheduler
    // needs to know nothing of it: `start` runs before the first draw
    // group, `group_done` after each draw group. A null hook is skipped.
    struct FrameHooks
    {
        void (*start)();
        void (*group_done)();
    };

    // Called by the Entity constructor, on whichever thread creates it: the
    // Ticker holds the new entity's one reference (it is autoreleased) until
    // someone takes it over with Ref.
    static void Register(Entity *entity);
    // Takes a reference; the first Ref of a new entity takes over the one
    // the Ticker held.
    static void Ref(Entity *entity);
    // Drops a reference and returns the new count. At 0 the entity is
    // scheduled at the next collection pass and deleted at the one after.
    static int Unref(Entity *entity);

    // Starts the game and disk threads and the first game tick; fps 0 runs
    // frames without pacing.
    static void Setup(float fps);
    // Before Setup: every game tick then lasts exactly `seconds` and frames
    // run as fast as they can, so a run is the same whatever the machine.
    static void UseFixedStep(float seconds);
    // Installs the renderer's hooks (render/scene_renderer.h does it) in
    // place of any earlier ones; without hooks a draw pass runs only the
    // draw ticks.
    static void SetFrameHooks(FrameHooks hooks);
    // The main thread's frame: waits for the game tick, runs the draw ticks
    // between the frame hooks, releases the next game tick and paces the
    // frame.
    static void DrawFrame();
    // For measurements, read in a draw tick: the CPU seconds the game tick
    // of the frame being drawn took on the game thread, and the main
    // thread's CPU clock (platform/cputime.h) when this frame's draw ticks
    // began.
    static double GameTickCpuSeconds();
    static double DrawStartCpuSeconds();
    // True when no entity is alive.
    static bool IsFinished();
    // Entities registered and not yet deleted.
    static int EntityCount();
    // True once RequestQuit has been called.
    static bool IsQuitting();
    // Starts the shutdown: drops every autorelease reference; entities still
    // referenced later are poked. Call it from a draw tick.
    static void RequestQuit();

    // The scheduler's state, private to ticker.cpp.
    struct Data;
};

} // namespace ruk
