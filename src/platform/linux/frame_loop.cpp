/*
 * Calls frame back to back until it returns false, adding no wait.
 */
#include "platform/frame_loop.h"

namespace ruk
{

void RunFrames(bool (*frame)())
{
    while (frame())
        ;
}

} // namespace ruk
