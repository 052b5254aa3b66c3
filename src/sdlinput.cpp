/*
 * Feeds the Input state from SDL once per drawn frame. The constructor opens the joysticks it does
 * not skip and pairs each with a Stick of matching size. DrawTick then stores the mouse position,
 * polls the joysticks, drains the event queue for mouse buttons and the quit request, and last
 * copies the key table.
 */
#include "sdlinput.h"

#include <SDL.h>
#include <cstring>

#include "gpu/video.h"
#include "input.h"
#include "platform/key_state.h"
#include "stick.h"
#include "ticker.h"

namespace ruk
{

namespace
{

// Brings SDL's signed 16-bit axis range into -1 .. 1: -32768 gives -1.0 and 16384 gives 0.5.
float const axis_scale = 1.0f / 32768.0f;

// Key codes SDL 1.2 gives to keys, as inclusive ranges; the international
// codes 160-255 and the gaps are left out.
struct KeyRange
{
    int first, last;
};

static_assert(Input::KeyCount == KeyCodeCount, "one key entry per SDL 1.2 key code");

KeyRange const key_ranges[] = {
    { 0, 0 },   { 8, 9 },    { 12, 13 },   { 19, 19 },   { 27, 27 },   { 32, 36 },
    { 38, 64 }, { 91, 122 }, { 127, 127 }, { 256, 296 }, { 300, 322 },
};

// SDL reports y from the top of the window; Input wants it from the
// bottom of the viewport.
ivec2 MousePos()
{
    if (!(SDL_GetAppState() & SDL_APPMOUSEFOCUS))
        return ivec2(-1, -1);
    int x, y;
    SDL_GetMouseState(&x, &y);
    ibox2 viewport = Video::GetViewport();
    // The extra 1 keeps the result inside the viewport: with A.y 0 and B.y 360, y 0 becomes 359
    // and y 359 becomes 0.
    return ivec2(x, viewport.B.y - viewport.A.y - y - 1);
}

} // namespace

bool IsJoystickSkipped(char const *name)
{
    return name && (strstr(name, "HDAPS") || strstr(name, "XBOX 360 For Windows"));
}

void CopyKeyState(uint8_t const *sdl_keys)
{
    for (KeyRange const &range : key_ranges)
        for (int code = range.first; code <= range.last; ++code)
            Input::SetKey(code, sdl_keys[code]);
}

SdlInput::SdlInput()
{
    SDL_EnableUNICODE(1);
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_JOYSTICK);
    // The poll reads joysticks directly; leave SDL's event setting alone.
    SDL_JoystickEventState(SDL_QUERY);

    for (int i = 0; i < SDL_NumJoysticks(); ++i)
    {
        SDL_Joystick *joystick = SDL_JoystickOpen(i);
        if (!joystick)
            continue;
        if (IsJoystickSkipped(SDL_JoystickName(i)))
        {
            SDL_JoystickClose(joystick);
            continue;
        }
        // Sized from the same counts DrawTick loops over, so its indices stay within the Stick's
        // tables.
        Stick *stick = Input::CreateStick();
        stick->SetAxisCount(SDL_JoystickNumAxes(joystick));
        stick->SetButtonCount(SDL_JoystickNumButtons(joystick));
        m_joysticks.Push(Joystick{ joystick, stick });
    }

    m_gamegroup = 0;
}

SdlInput::~SdlInput()
{
    while (m_joysticks.Count() > 0)
    {
        SDL_JoystickClose(m_joysticks[0].handle);
        Input::DestroyStick(m_joysticks[0].stick);
        m_joysticks.Remove(0);
    }
}

void SdlInput::DrawTick(float seconds)
{
    // The Ticker logs an error for an entity whose override leaves out this base call.
    Entity::DrawTick(seconds);

    ivec2 mouse = MousePos();
    Input::SetMousePos(mouse);

    // With joystick events set to query, SDL refreshes the state read below only when asked to.
    SDL_JoystickUpdate();
    for (Joystick const &joystick : m_joysticks)
    {
        for (int b = 0; b < SDL_JoystickNumButtons(joystick.handle); ++b)
            joystick.stick->SetButton(b, SDL_JoystickGetButton(joystick.handle, b));
        for (int a = 0; a < SDL_JoystickNumAxes(joystick.handle); ++a)
            joystick.stick->SetAxis(a, SDL_JoystickGetAxis(joystick.handle, a) * axis_scale);
    }

    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            // Polling may have moved the pointer since the tick began, so the position is stored
            // again before the button it belongs to.
            ivec2 now = MousePos();
            if (now.x != mouse.x || now.y != mouse.y)
            {
                mouse = now;
                Input::SetMousePos(mouse);
            }
            // SDL numbers buttons from 1, so the left one becomes index 0; the mask keeps the
            // index in 0 .. 31.
            int index = (event.button.button - 1) & 31;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                Input::SetMouseButton(index);
            else
                Input::UnsetMouseButton(index);
            break;
        }
        case SDL_QUIT:
            Ticker::RequestQuit();
            break;
        default:
            // Keys and motion are read as states below and above.
            break;
        }
    }

    // Without a key table this tick stores no keys.
    if (uint8_t const *keys = KeysBySdl12Code())
        CopyKeyState(keys);
}

} // namespace ruk
