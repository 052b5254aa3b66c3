/*
 * Answers from Emscripten's runtime whether threads can be started.
 */
#include "platform/threads.h"

#include <emscripten/threading.h>

namespace ruk
{

bool CanStartThreads()
{
    return emscripten_has_threading_support();
}

} // namespace ruk
