#pragma once

// The process-wide state of gpu/, in one record: every value a file of
// gpu/ keeps from one call to the next lives here, so what the layer
// remembers, who writes it and on which thread reads as one list. Only the
// files of gpu/ use it; everyone else goes through their functions.
//
// Threads: as each group says. The record is made on first use and never
// destroyed, so static initialisers and destructors of any file may reach
// it (an entity released at exit may still release a texture).
//
//   GpuState &gpu = GpuState::Get();
//   std::lock_guard<std::mutex> guard(gpu.release_lock);

#include <cstdint>
#include <mutex>
#include <thread>

#include "ruk/base/array.h"

namespace ruk
{

class Shader;
struct Renderer;

struct GpuState
{
    static GpuState &Get();

    // gpu/video.cpp, main thread: the render-state mirror (made by the first
    // Video::Setup), the OpenGL calls its setters issued, the driver's
    // largest texture side and the hook Setup ends with. RenderMode
    // (gpu/video.h) stays a plain global beside it.
    Renderer *renderer = nullptr;
    long state_calls = 0;
    int max_texture_size = 0;
    void (*setup_hook)(int width, int height) = nullptr;

    // gpu/shader.cpp, main thread: every program made, which Shader::Create
    // hands out again for the same texts, and the GLSL version in use.
    static int const ShaderCacheSize = 256;
    Shader *shaders[ShaderCacheSize] = {};
    int shader_count = 0;
    int glsl_version = 0;

    // gpu/gl_thread.cpp, any thread under gl_thread_lock: the thread that
    // owns the OpenGL context.
    std::mutex gl_thread_lock;
    std::thread::id gl_thread;

    // gpu/deferred_release.cpp, any thread under release_lock: names
    // released away from the OpenGL thread, deleted at its next frame.
    std::mutex release_lock;
    Array<uint32_t> released_buffers;
    Array<uint32_t> released_textures;

    // gpu/drivertime.cpp, main thread: whether draw calls are timed, and
    // their CPU seconds so far.
    bool driver_timing = false;
    double driver_seconds = 0.0;
};

} // namespace ruk
