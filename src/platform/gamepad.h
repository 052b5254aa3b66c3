#pragma once

// The platform's game pads: the state of each connected pad, read by the
// D3d9Input entity (d3d9input.h) every frame.
//
// Threads: the main thread (the pad source is a plain pointer, read by
// ReadPad in draw ticks).
//
//   PadState pad;
//   if (ReadPad(0, pad))
//       float x = pad.thumb_lx / 32767.0f;

#include <cstdint>

namespace ruk
{

// One Xbox-style pad as the pad driver reports it. Thumb sticks run from
// -32768 to 32767 with up positive; button bit b is button b.
struct PadState
{
    uint32_t packet = 0;
    uint16_t buttons = 0;
    uint8_t left_trigger = 0;
    uint8_t right_trigger = 0;
    int16_t thumb_lx = 0;
    int16_t thumb_ly = 0;
    int16_t thumb_rx = 0;
    int16_t thumb_ry = 0;
};

// Pads are addressed by user index 0 .. PadUserCount - 1.
int const PadUserCount = 4;

// Fills state and returns true when a pad is connected at user. This
// platform has no pad driver, so without a source set below no pad is
// ever connected.
bool ReadPad(int user, PadState &state);

// Replaces where ReadPad gets its pads from (tests feed pad states this
// way); nullptr goes back to the platform's own. Main thread only.
using PadSource = bool (*)(int user, PadState &state);
void SetPadSource(PadSource source);

} // namespace ruk
