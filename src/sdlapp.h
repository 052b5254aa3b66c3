#pragma once

// What Application opens at start: SDL with an OpenGL window, audio, the
// Ticker and the input entities.
//
// Threads: the main thread, once; Application makes it.

namespace ruk
{

// Opens SDL with an OpenGL window, audio, the Ticker and the input
// entities. Never returns on failure: it exits the process with status 1.
class SdlApp
{
public:
    SdlApp(int width, int height);
    virtual ~SdlApp();

    SdlApp(SdlApp const &) = delete;
    SdlApp &operator=(SdlApp const &) = delete;
};

} // namespace ruk
