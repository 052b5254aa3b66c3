#include "input.h"

#include "ruk/base/array.h"
#include "stick.h"
#include "ticker.h"

namespace ruk
{

namespace
{

// The input's only process-wide state, in one record: the mouse, buttons
// and keys sdlinput writes in its draw tick on the main thread and game
// ticks read, and the sticks made so far. Made on first use, before main()
// at the latest.
struct InputState
{
    InputState() { keys.Resize(Input::KeyCount, 0); }

    ivec2 mouse = ivec2(-1, -1);
    uint32_t buttons = 0;
    Array<uint8_t> keys;
    Array<Stick *> sticks;
};

InputState &State()
{
    static InputState state;
    return state;
}

// Ready before main() like the rest of the process-wide state.
InputState &startup_state = State();

} // namespace

ivec2 Input::GetMousePos()
{
    return State().mouse;
}

void Input::SetMousePos(ivec2 pos)
{
    State().mouse = pos;
}

uint32_t Input::GetMouseButtons()
{
    return State().buttons;
}

void Input::SetMouseButton(int index)
{
    State().buttons |= 1u << (index & 31);
}

void Input::UnsetMouseButton(int index)
{
    State().buttons &= ~(1u << (index & 31));
}

int Input::GetKey(int code)
{
    return State().keys[code];
}

void Input::SetKey(int code, int down)
{
    State().keys[code] = (uint8_t)down;
}

Stick *Input::CreateStick()
{
    Stick *stick = new Stick();
    Ticker::Ref(stick);
    State().sticks.Push(stick);
    return stick;
}

void Input::DestroyStick(Stick *stick)
{
    Array<Stick *> &sticks = State().sticks;
    for (int i = 0; i < sticks.Count();)
    {
        if (sticks[i] == stick)
            sticks.Remove(i);
        else
            ++i;
    }
    Ticker::Unref(stick);
}

int Input::GetStickCount()
{
    return State().sticks.Count();
}

Stick *Input::GetStick(int n)
{
    return State().sticks[n];
}

} // namespace ruk
