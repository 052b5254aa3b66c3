#pragma once

// The input entity for Xbox-style pads, each one seen as a Stick of the
// Input state (input.h). SdlApp creates it; programs do not.
//
// Threads: created on the main thread; its draw tick polls the pads there.
// The Ticker deletes it, on the game thread, like every entity.

#include "entity.h"
#include "ruk/base/array.h"

namespace ruk
{

class Stick;

// Xbox-style pads: one Stick (4 axes, 16 buttons) per pad connected when
// the entity is made, filled every frame in its draw tick. Pads plugged in
// later are not seen; one that goes away keeps its last values.
class D3d9Input : public Entity
{
public:
    D3d9Input();
    ~D3d9Input() override;

protected:
    void DrawTick(float seconds) override;

private:
    struct Pad
    {
        int user;
        Stick *stick;
    };

    Array<Pad> m_pads;
};

} // namespace ruk
