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

} // namespace ruk
