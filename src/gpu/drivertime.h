#pragma once

// For measurements: the CPU time the calling thread spends inside the
// OpenGL calls that make the driver do the drawing work (draws and
// clears). A software renderer transforms, clips and bins the vertices
// there, on the calling thread; what is left of a frame's CPU time is the
// program's own. Off by default.
//
// Threads: the main thread, which makes every OpenGL call.
//
//   DriverTime::Enable(true);
//   {
//       DriverTime::Scope timed;
//       glDrawElements(...);
//   }
//   double seconds = DriverTime::Seconds();

namespace ruk
{

class DriverTime
{
public:
    static void Enable(bool on);
    static bool IsEnabled();
    // The sum over every timed call since the program started.
    static double Seconds();

    // Times the calls made while it lives (when enabled).
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(Scope const &) = delete;
        Scope &operator=(Scope const &) = delete;

    private:
        double m_start;
    };
};

} // namespace ruk
