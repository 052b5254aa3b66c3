#include "ruk/base/log.h"

#include <cstdlib>
#include <cstring>

#include "platform/log_sink.h"
#include "ruk/base/assert.h"
#include "ruk/base/string.h"

namespace ruk
{

namespace
{

char const *const prefixes[] = { "DEBUG", "INFO", "WARN", "ERROR" };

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
    String message = String::VPrintf(format, args);
    String line = String(prefixes[level]) + ": " + message;
    WriteLogLine(line.C(), line.Count());
}

#define RUK_LOG_FORWARD(name, level)                                           \
    void Log::name(char const *format, ...)                                    \
    {                                                                          \
        va_list args;                                                          \
        va_start(args, format);                                                \
        Write(level, format, args);                                            \
        va_end(args);                                                          \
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

void AssertFailed(char const *file, int line, char const * /* text */,
                  char const *format, ...)
{
    va_list args;
    va_start(args, format);
    String message = String::VPrintf(format, args);
    va_end(args);
    Log::Error("assertion at %.*s:%d: %s\n", SourceNameLength(file), file, line, message.C());
    abort();
}

} // namespace detail

} // namespace ruk
