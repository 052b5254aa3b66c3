#pragma once

namespace ruk
{

// The per-frame scene. The Ticker resets it before the first draw group
// and renders it after every draw group.
class Scene
{
public:
    static void Reset();
    static void Render();
};

} // namespace ruk
