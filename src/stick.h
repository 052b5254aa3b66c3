#pragma once

// One joystick or pad as the program sees it, whatever device it is.
//
// Threads: back ends write it in draw ticks on the main thread; game ticks
// read it (see input.h for the ordering). Create and destroy through Input.
//
//   Stick *s = Input::CreateStick();
//   s->SetAxisCount(2);
//   s->SetAxis(0, -0.5f);
//   float x = s->GetAxis(0);

#include "entity.h"
#include "ruk/base/array.h"

namespace ruk
{

// A device-neutral joystick or pad: axes in -1 .. 1 and buttons 0 or 1.
// A back end writes raw axis and button n, which land in the slot that
// entry n maps to (every entry maps to itself). Created and released
// through Input::CreateStick and Input::DestroyStick.
class Stick : public Entity
{
public:
    Stick();

    // Both reset the table: n entries, identity mapping, values 0.
    void SetAxisCount(int n);
    void SetButtonCount(int n);

    // n must be below the count, as must the slot it maps to.
    void SetAxis(int n, float value);
    void SetButton(int n, int value);

    int GetAxisCount() const { return m_axes.Count(); }
    int GetButtonCount() const { return m_buttons.Count(); }
    float GetAxis(int n) const;
    int GetButton(int n) const;

private:
    struct Axis
    {
        int mapping;
        float value;
    };

    struct Button
    {
        int mapping;
        int value;
    };

    Array<Axis> m_axes;
    Array<Button> m_buttons;
};

} // namespace ruk
