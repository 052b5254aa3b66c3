#include "platform/log_sink.h"

#include <cerrno>
#include <unistd.h>

namespace ruk
{

void WriteLogLine(char const *text, int length)
{
    // One write per line keeps lines of different threads whole; the loop
    // only continues after a signal or a short write to a pipe.
    while (length > 0)
    {
        ssize_t written = write(STDERR_FILENO, text, (size_t)length);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= (int)written;
    }
}

} // namespace ruk
