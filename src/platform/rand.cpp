#include "platform/rand.h"

#include <cstdint>

namespace ruk
{

namespace
{

thread_local uint32_t rand_state = 1;

} // namespace

int rand()
{
    rand_state = rand_state * 214013u + 2531011u;
    return (int)((rand_state >> 16) & 0x7fff);
}

} // namespace ruk
