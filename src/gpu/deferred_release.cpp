#include "gpu/deferred_release.h"

#include <GL/glew.h>
#include <mutex>
#include <thread>

#include "ruk/base/array.h"

namespace ruk
{

namespace
{

std::mutex lock;
std::thread::id gl_thread;
Array<GLuint> buffers;
Array<GLuint> textures;

} // namespace

void SetGlThread()
{
    std::lock_guard<std::mutex> guard(lock);
    gl_thread = std::this_thread::get_id();
}

bool OnGlThread()
{
    std::lock_guard<std::mutex> guard(lock);
    return gl_thread == std::this_thread::get_id();
}

void ReleaseBuffer(uint32_t name)
{
    if (OnGlThread())
    {
        glDeleteBuffers(1, &name);
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    buffers.Push(name);
}

void ReleaseTexture(uint32_t name)
{
    if (OnGlThread())
    {
        glDeleteTextures(1, &name);
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    textures.Push(name);
}

void DeleteReleasedObjects()
{
    Array<GLuint> buffer_names, texture_names;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!buffers.Count() && !textures.Count())
            return;
        buffer_names = buffers;
        texture_names = textures;
        buffers.Clear();
        textures.Clear();
    }
    if (buffer_names.Count())
        glDeleteBuffers(buffer_names.Count(), buffer_names.Data());
    if (texture_names.Count())
        glDeleteTextures(texture_names.Count(), texture_names.Data());
}

} // namespace ruk
