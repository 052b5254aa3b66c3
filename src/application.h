#pragma once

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
    void Run();

    // When the last buffer swap returned, in seconds of
    // std::chrono::steady_clock; 0 before the first (for measurements).
    static double LastPresentSeconds();

private:
    SdlApp *m_data;
};

} // namespace ruk
