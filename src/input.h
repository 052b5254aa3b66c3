#pragma once

// The player's input as the program sees it: mouse, keys and sticks,
// written by the input entities (SdlInput, D3d9Input) and read by
// everyone else.
//
// Threads: the input entities write in their draw ticks on the main
// thread; game ticks read what the last draw frame wrote. The Ticker's
// hand-off orders the two, so nothing is locked: call from ticks only.
//
//   if (Input::GetKey(SDLK_SPACE)) ...;
//   ivec2 mouse = Input::GetMousePos();       // (-1, -1) when outside
//   for (int i = 0; i < Input::GetStickCount(); ++i)
//       float x = Input::GetStick(i)->GetAxis(0);

#include <cstdint>

#include "ruk/base/vector.h"

namespace ruk
{

class Stick;

// What the player is doing, refreshed once per frame by the input
// entities in their draw ticks and read by game ticks in the other half
// of the frame (the Ticker's hand-off orders the two, so no lock).
class Input
{
public:
    // One entry per SDL 1.2 key code.
    static int const KeyCount = 323;

    // Pixels from the viewport's left and bottom edges; (-1, -1) while the
    // window does not have the mouse.
    static ivec2 GetMousePos();
    static void SetMousePos(ivec2 pos);

    // Bit b is mouse button b + 1.
    static uint32_t GetMouseButtons();
    static void SetMouseButton(int index);
    static void UnsetMouseButton(int index);

    // 1 while the key with that code is down.
    static int GetKey(int code);
    static void SetKey(int code, int down);

    // A new stick, owned by the stick list until DestroyStick.
    static Stick *CreateStick();
    static void DestroyStick(Stick *stick);
    static int GetStickCount();
    static Stick *GetStick(int n);
};

} // namespace ruk
