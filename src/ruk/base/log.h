#pragma once

// The engine's diagnostic channel: whole lines at four levels, to standard
// error or to a sink installed in its place.
//
// Threads: any; each line reaches the sink in one call, so lines of
// different threads never mix.
//
//   Log::Warn("could not load %s\n", path);
//   Log::Sink before = Log::SetSink(MyCollector);   // e.g. in a test
//   ...
//   Log::SetSink(before);

#include <cstdarg>

namespace ruk
{

#define RUK_PRINTF_LIKE(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

// The engine's only diagnostic channel. Every call writes one whole line
// (prefix, ": ", message) with a single write, so lines from the main and
// the game thread never interleave. Callers end their formats with "\n".
class Log
{
public:
    enum Level
    {
        DebugLevel = 0,
        InfoLevel,
        WarnLevel,
        ErrorLevel,
    };

    static void Debug(char const *format, ...) RUK_PRINTF_LIKE(1, 2);
    static void Info(char const *format, ...) RUK_PRINTF_LIKE(1, 2);
    static void Warn(char const *format, ...) RUK_PRINTF_LIKE(1, 2);
    static void Error(char const *format, ...) RUK_PRINTF_LIKE(1, 2);

    static void Write(Level level, char const *format, va_list args);

    // Where finished lines go: one call a line, `length` bytes of `text`
    // (not terminated) with the caller's newline. The default sink hands
    // each line to standard error in one write.
    typedef void (*Sink)(char const *text, int length);

    // Sends every later line to `sink` (nullptr: the default) and returns
    // the sink it replaces. A sink runs on whichever thread logs, so it must
    // be thread-safe, and it must not log itself.
    static Sink SetSink(Sink sink);
};

} // namespace ruk
