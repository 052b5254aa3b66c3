#include "gpu/gpu_state.h"

namespace ruk
{

GpuState &GpuState::Get()
{
    // Never destroyed: see the header.
    static GpuState *const state = new GpuState;
    return *state;
}

} // namespace ruk
