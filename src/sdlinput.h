#pragma once

// The input entity over SDL: events, mouse, keyboard and joysticks into
// the Input state (input.h). SdlApp creates it; programs do not.
//
// Threads: created on the main thread, and its draw tick runs there, as
// SDL's events belong to the window's thread. IsJoystickSkipped has no
// state; CopyKeyState writes Input, so call it from a draw tick.

#include <cstdint>

#include "entity.h"
#include "ruk/base/array.h"

struct _SDL_Joystick;

namespace ruk
{

class Stick;

// SDL's event queue, mouse, keyboard and joysticks, read once per frame
// in the draw tick (SDL events belong to the window's thread). A window
// close request starts the Ticker's shutdown.
class SdlInput : public Entity
{
public:
    SdlInput();
    ~SdlInput() override;

protected:
    void DrawTick(float seconds) override;

private:
    struct Joystick
    {
        _SDL_Joystick *handle;
        Stick *stick;
    };

    Array<Joystick> m_joysticks;
};

// Joysticks SdlInput leaves alone: laptop motion sensors, and the pads
// D3d9Input reads.
bool IsJoystickSkipped(char const *name);

// Copies the SDL 1.2 key codes that name real keys from an SDL key table
// (Input::KeyCount entries) into Input; the other entries stay as they are.
void CopyKeyState(uint8_t const *sdl_keys);

} // namespace ruk
