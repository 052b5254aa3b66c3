/*
 * Stores the OpenGL thread's id in GpuState and compares callers against it, under a lock because
 * any thread may ask.
 */
#include "gpu/gl_thread.h"

#include "gpu/gpu_state.h"

namespace ruk
{

void SetGlThread()
{
    GpuState &gpu = GpuState::Get();
    std::lock_guard<std::mutex> guard(gpu.gl_thread_lock);
    gpu.gl_thread = std::this_thread::get_id();
}

bool OnGlThread()
{
    GpuState &gpu = GpuState::Get();
    std::lock_guard<std::mutex> guard(gpu.gl_thread_lock);
    return gpu.gl_thread == std::this_thread::get_id();
}

} // namespace ruk
