#include "ruk/base/string.h"

#include <cstdio>

namespace ruk
{

String String::Printf(char const *format, ...)
{
    va_list args;
    va_start(args, format);
    String ret = VPrintf(format, args);
    va_end(args);
    return ret;
}

String String::VPrintf(char const *format, va_list args)
{
    // A counting pass sizes the text first, so any length fits.
    va_list counting;
    va_copy(counting, args);
    int length = vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    String ret;
    if (length <= 0)
        return ret;
    ret.Reserve(length + 1);
    ret.m_count = length + 1;
    vsnprintf(ret.m_data, (size_t)length + 1, format, args);
    return ret;
}

} // namespace ruk
