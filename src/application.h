#pragma once

// The program's outermost object: builds the window and the engine's
// threads (through SdlApp), runs the start-up script "lua/init.lua", then
// runs frames until no entity is left.
//
// Threads: the main thread, which becomes the window's and the OpenGL
// context's thread. SkipPresent and LastPresentSeconds are for draw ticks
// on that thread.
//
//   ruk::SetupDataDirs(argc, argv, RUK_DEMO_DIR, RUK_BUILD_DIR, "");
//   ruk::Application app(1280, 720);
//   new MyShow;             // an Entity of the program's own
//   app.Run();              // returns once every entity is gone

namespace ruk
{

class SdlApp;

// The program's front object: opens the window through SdlApp, runs the
// start-up script, and owns the main loop.
class Application
{
public:
    Application(int width, int height);
    ~Application();

    Application(Application const &) = delete;
    Application &operator=(Application const &) = delete;

    // Alternates one draw frame with one buffer swap while entities live.
    // In a browser the frames are driven by the page and Run does not
    // return (platform/frame_loop.h).
    void Run();

    // Called in a draw tick: the frame being drawn is not presented (no
    // buffer swap), for programs that draw only some frames and read them
    // back before their swap, like the capture tool. The next frame is
    // presented again unless its draw ticks skip it too.
    static void SkipPresent();

    // When the last buffer swap returned, in seconds of
    // std::chrono::steady_clock; 0 before the first (for measurements).
    static double LastPresentSeconds();

private:
    SdlApp *m_data;
};

} // namespace ruk
