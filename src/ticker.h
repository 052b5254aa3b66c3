#pragma once

namespace ruk
{

// Placeholder for the scheduler: with no entity runtime yet there is
// never anything alive, so the main loop ends at once.
class Ticker
{
public:
    static void Setup(float fps);
    static void DrawFrame();
    static bool IsFinished();
    static void RequestQuit();
};

} // namespace ruk
