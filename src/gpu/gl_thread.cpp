#include "gpu/gl_thread.h"

#include <mutex>
#include <thread>

namespace ruk
{

namespace
{

std::mutex lock;
std::thread::id gl_thread;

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

} // namespace ruk
