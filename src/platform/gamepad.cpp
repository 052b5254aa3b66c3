#include "platform/gamepad.h"

namespace ruk
{

namespace
{

bool NoPads(int, PadState &)
{
    return false;
}

// The pads' only state, on the main thread: the source SetPadSource
// installed. Constant-initialised, so ReadPad works from any static
// initialiser.
PadSource pad_source = NoPads;

} // namespace

bool ReadPad(int user, PadState &state)
{
    if (user < 0 || user >= PadUserCount)
        return false;
    return pad_source(user, state);
}

void SetPadSource(PadSource source)
{
    pad_source = source ? source : NoPads;
}

} // namespace ruk
