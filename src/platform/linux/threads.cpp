#include "platform/threads.h"

namespace ruk
{

bool CanStartThreads()
{
    return true;
}

} // namespace ruk
