/*
 * Polls gamepads and copies their readings into sticks of the shared Input state. The constructor
 * asks Input for a stick for each pad that answers ReadPad and stores it with the pad's user
 * number. DrawTick refills those sticks, and the destructor gives them back to Input.
 */
#include "d3d9input.h"

#include "input.h"
#include "platform/gamepad.h"
#include "stick.h"

namespace ruk
{

namespace
{

// Brings a raw reading of 16384 to 0.5 and one of -32768 to -1.
float const thumb_scale = 1.0f / 32768.0f;

} // namespace

D3d9Input::D3d9Input()
{
    for (int user = 0; user < PadUserCount; ++user)
    {
        PadState state;
        if (!ReadPad(user, state))
            continue;
        Stick *stick = Input::CreateStick();
        stick->SetAxisCount(4);
        stick->SetButtonCount(16);
        m_pads.Push(Pad{ user, stick });
    }
    m_gamegroup = 0;
}

D3d9Input::~D3d9Input()
{
    while (m_pads.Count() > 0)
    {
        Input::DestroyStick(m_pads[0].stick);
        m_pads.Remove(0);
    }
}

void D3d9Input::DrawTick(float seconds)
{
    Entity::DrawTick(seconds);

    for (Pad const &pad : m_pads)
    {
        PadState state;
        if (!ReadPad(pad.user, state))
            continue;

        // Pushing a thumb stick up gives a negative value, as for SDL joysticks.
        Stick *stick = pad.stick;
        int axes = stick->GetAxisCount();
        if (axes > 0)
            stick->SetAxis(0, state.thumb_lx * thumb_scale);
        if (axes > 1)
            stick->SetAxis(1, state.thumb_ly * -thumb_scale);
        if (axes > 2)
            stick->SetAxis(2, state.thumb_rx * thumb_scale);
        if (axes > 3)
            stick->SetAxis(3, state.thumb_ry * -thumb_scale);

        // Button b is bit b of the mask: a value of 5 presses buttons 0 and 2.
        for (int b = 0; b < 16; ++b)
            stick->SetButton(b, (state.buttons >> b) & 1);
    }
}

} // namespace ruk
