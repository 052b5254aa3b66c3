#include "application.h"

#include <SDL.h>

#include "luascript.h"
#include "sdlapp.h"
#include "ticker.h"

namespace ruk
{

Application::Application(int width, int height) : m_data(new SdlApp(width, height))
{
    // Optional: without the script the program runs the same.
    ExecLuaFile("lua/init.lua");
}

Application::~Application()
{
    delete m_data;
}

void Application::Run()
{
    while (!Ticker::IsFinished())
    {
        Ticker::DrawFrame();
        SDL_GL_SwapBuffers();
    }
}

} // namespace ruk
