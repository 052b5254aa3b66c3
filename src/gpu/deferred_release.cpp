#include "gpu/deferred_release.h"

#include <GL/glew.h>
#include <mutex>
#include <thread>

#include "gpu/video.h"
#include "ruk/base/array.h"

namespace ruk
{

namespace
{

std::mutex lock;
Array<GLuint> buffers;
Array<GLuint> textures;

// A deleted texture that was bound leaves its unit with texture 0, which
// the mirror does not know.
void DeleteTextures(int count, GLuint const *names)
{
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
    std::lock_guard<std::mutex> guard(lock);
    buffers.Push(name);
}

void ReleaseTexture(uint32_t name)
{
    if (OnGlThread())
    {
        DeleteTextures(1, &name);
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
        DeleteTextures(texture_names.Count(), texture_names.Data());
}

} // namespace ruk
