#pragma once

// ASSERT for programming errors: on failure one error line through the
// log, naming the file and line, then abort().
//
// Threads: any; a failure on any thread ends the process.
//
//   ASSERT(index < count);
//   ASSERT(ok, "texture %d not ready", id);

#include "ruk/base/log.h"

namespace ruk
{
namespace detail
{

// Both never return: they log one error line naming the source file (its
// path under src/, without extension) and line, then abort().
[[noreturn]] void AssertFailed(char const *file, int line, char const *text);
[[noreturn]] void AssertFailed(char const *file, int line, char const *text, char const *format,
                               ...) RUK_PRINTF_LIKE(4, 5);

} // namespace detail
} // namespace ruk

// ASSERT(condition) logs the condition's own text;
// ASSERT(condition, format, ...) logs the formatted message instead.
#define ASSERT(condition, ...)                                                                     \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
            ::ruk::detail::AssertFailed(__FILE__, __LINE__, #condition, ##__VA_ARGS__);            \
    } while (0)
