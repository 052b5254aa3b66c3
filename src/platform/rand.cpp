/*
 * Keeps one generator state per thread, which rand advances and RandScope swaps out and back.
 */
#include "platform/rand.h"

#include <cstdint>

namespace ruk
{

namespace
{

thread_local uint32_t rand_state = RandStart;

} // namespace

int rand()
{
    // Unsigned arithmetic wraps; from state 1 the first result is 41.
    rand_state = rand_state * 214013u + 2531011u;
    return (int)((rand_state >> 16) & 0x7fff);
}

RandScope::RandScope(unsigned &state) : m_state(state), m_saved(rand_state)
{
    rand_state = state;
}

RandScope::~RandScope()
{
    m_state = rand_state;
    rand_state = m_saved;
}

} // namespace ruk
