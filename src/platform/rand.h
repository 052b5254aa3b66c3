#pragma once

// The engine's pseudo-random numbers (mesh jitter, demo shuffles).
//
// Threads: any; every thread has its own sequence, which starts the same
// on each.
//
//   float r = ruk::rand() / float(ruk::RandMax);   // 0 .. 1

namespace ruk
{

// The largest value rand() returns.
constexpr int RandMax = 32767;

// A per-thread pseudo-random sequence that every thread starts afresh
// (never seeded): state = state * 214013 + 2531011, result the 15 bits
// above the low 16. Demo timing and shuffles depend on this exact sequence.
int rand();

// Makes the calling thread draw from another thread's sequence until the
// scope ends, for work run inline in that thread's place (the game ticks
// where there are no threads). `state` starts at RandStart and keeps the
// sequence between scopes.
//     uint32_t game_rand = RandStart;
//     { RandScope scope(game_rand); GameTick(); }
constexpr unsigned RandStart = 1;
class RandScope
{
public:
    explicit RandScope(unsigned &state);
    ~RandScope();

    RandScope(RandScope const &) = delete;
    RandScope &operator=(RandScope const &) = delete;

private:
    unsigned &m_state;
    unsigned m_saved;
};

} // namespace ruk
