#include "render/renderer_state.h"

namespace ruk
{

RendererState &RendererState::Get()
{
    // Never destroyed, like gpu/'s state: meshes may be released by static
    // destructors.
    static RendererState *const state = new RendererState;
    return *state;
}

} // namespace ruk
