#pragma once

// Text helpers the platform's C library spells its own way.
//
// Threads: any.

#include <strings.h>

namespace ruk
{

// Case-insensitive comparison of two NUL-terminated texts (ASCII letters).
inline int stricmp(char const *a, char const *b)
{
    return strcasecmp(a, b);
}

} // namespace ruk
