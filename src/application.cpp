#include "application.h"

#include <SDL.h>

#include "sdlapp.h"
#include "ticker.h"

namespace ruk
{

Application::Application(int width, int height) : m_data(new SdlApp(width, height))
{
    // The start-up script "lua/init.lua" runs here.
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
