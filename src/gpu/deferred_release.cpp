/*
 * Deletes buffers and textures directly on the OpenGL thread and otherwise parks their names in
 * GpuState, where DeleteReleasedObjects collects them. One lock guards both queues.
 */
#include "gpu/deferred_release.h"

#include <GL/glew.h>
#include <mutex>
#include <thread>

#include "gpu/gpu_state.h"
#include "gpu/video.h"
#include "ruk/base/array.h"

namespace ruk
{

namespace
{

// A deleted texture that was bound leaves its unit with texture 0, which
// the mirror does not know.
void DeleteTextures(int count, GLuint const *names)
{
    // Deletion comes first, so that what Video forgets includes the unbinding it causes.
    glDeleteTextures(count, names);
    Video::Forget();
}

} // namespace

void ReleaseBuffer(uint32_t name)
{
    if (OnGlThread())
    {
        glDeleteBuffers(1, &name);
        return;
    }
    GpuState &gpu = GpuState::Get();
    // Needed because this thread may push while the OpenGL thread is emptying the queue.
    std::lock_guard<std::mutex> guard(gpu.release_lock);
    gpu.released_buffers.Push(name);
}

void ReleaseTexture(uint32_t name)
{
    if (OnGlThread())
    {
        DeleteTextures(1, &name);
        return;
    }
    GpuState &gpu = GpuState::Get();
    std::lock_guard<std::mutex> guard(gpu.release_lock);
    gpu.released_textures.Push(name);
}

void DeleteReleasedObjects()
{
    // Names are copied out under the lock and deleted after it is released, so releasing threads
    // never wait for the driver.
    Array<GLuint> buffer_names, texture_names;
    {
        GpuState &gpu = GpuState::Get();
        std::lock_guard<std::mutex> guard(gpu.release_lock);
        if (!gpu.released_buffers.Count() && !gpu.released_textures.Count())
            return;
        buffer_names = gpu.released_buffers;
        texture_names = gpu.released_textures;
        // Cleared under the same lock as the copy: a name pushed in between would be lost, and one
        // left behind would be deleted again next frame, when OpenGL may have reused it.
        gpu.released_buffers.Clear();
        gpu.released_textures.Clear();
    }
    if (buffer_names.Count())
        glDeleteBuffers(buffer_names.Count(), buffer_names.Data());
    if (texture_names.Count())
        DeleteTextures(texture_names.Count(), texture_names.Data());
}

} // namespace ruk
