#include "ruk/base/log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "ruk/base/assert.h"

namespace ruk
{

namespace
{

char const *const prefixes[] = { "DEBUG", "INFO", "WARN", "ERROR" };

// Lines are formatted into a buffer on the stack: logging allocates
// nothing, so it works when memory has run out and never throws. A message
// longer than this is cut, with a marker that says how much is missing.
constexpr int max_message_length = 64 * 1024;

// The default sink. One write per line keeps lines of different threads
// whole; the loop only continues after a signal or a short write to a pipe.
void WriteToStandardError(char const *text, int length)
{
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

// The log's only process-wide state: where lines go, swapped by SetSink
// from any thread. Constant-initialised, so a static constructor of any
// file may log, and atomic, so a swap never tears a line another thread
// is emitting.
std::atomic<Log::Sink> sink{ WriteToStandardError };

void Emit(char const *text, int length)
{
    sink.load(std::memory_order_acquire)(text, length);
}

// Source paths arrive relative to src/ (the build maps __FILE__); the
// extension is dropped so messages name "ticker" or "ruk/base/array".
int SourceNameLength(char const *file)
{
    char const *slash = strrchr(file, '/');
    char const *dot = strrchr(file, '.');
    if (dot && (!slash || dot > slash))
        return (int)(dot - file);
    return (int)strlen(file);
}

} // namespace

void Log::Write(Level level, char const *format, va_list args)
{
    // Room for the prefix, the longest message with its newline, and the
    // marker of a cut one.
    char line[max_message_length + 64];
    int const start = snprintf(line, sizeof(line), "%s: ", prefixes[level]);
    int const length = vsnprintf(line + start, (size_t)max_message_length + 2, format, args);
    if (length < 0)
    {
        static char const unformatted[] = "(a log message could not be formatted)\n";
        memcpy(line + start, unformatted, sizeof(unformatted) - 1);
        Emit(line, start + (int)sizeof(unformatted) - 1);
        return;
    }
    size_t const format_length = strlen(format);
    int const newline = format_length > 0 && format[format_length - 1] == '\n';
    int const text_length = length - newline;
    if (text_length <= max_message_length)
    {
        Emit(line, start + length);
        return;
    }
    // Cut at a character's start, so the text stays valid UTF-8, and keep
    // the caller's final newline.
    int kept = max_message_length;
    while (kept > 0 && ((unsigned char)line[start + kept] & 0xc0) == 0x80)
        --kept;
    int const cut = text_length - kept;
    int const marker =
        snprintf(line + start + kept, sizeof(line) - (size_t)(start + kept),
                 "... [%d more byte%s cut]%s", cut, cut == 1 ? "" : "s", newline ? "\n" : "");
    Emit(line, start + kept + marker);
}

Log::Sink Log::SetSink(Sink replacement)
{
    return sink.exchange(replacement ? replacement : WriteToStandardError,
                         std::memory_order_acq_rel);
}

#define RUK_LOG_FORWARD(name, level)                                                               \
    void Log::name(char const *format, ...)                                                        \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        Write(level, format, args);                                                                \
        va_end(args);                                                                              \
    }

RUK_LOG_FORWARD(Debug, DebugLevel)
RUK_LOG_FORWARD(Info, InfoLevel)
RUK_LOG_FORWARD(Warn, WarnLevel)
RUK_LOG_FORWARD(Error, ErrorLevel)

namespace detail
{

void AssertFailed(char const *file, int line, char const *text)
{
    Log::Error("assertion at %.*s:%d: %s\n", SourceNameLength(file), file, line, text);
    abort();
}

void AssertFailed(char const *file, int line, char const * /* text */, char const *format, ...)
{
    // On the stack, as a failed assertion may be about memory.
    char message[4096];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (length < 0)
        message[0] = '\0';
    Log::Error("assertion at %.*s:%d: %s\n", SourceNameLength(file), file, line, message);
    abort();
}

} // namespace detail

} // namespace ruk
