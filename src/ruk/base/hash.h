#pragma once

// Checksums of texts for the engine's caches.
//
// Threads: any; the table is built at compile time.
//
//   uint32_t key = Hash(text);

#include <cstdint>

namespace ruk
{

// Standard CRC-32 (reflected polynomial 0xEDB88320) of a NUL-terminated
// text, without its NUL. Shader and image caches are keyed by it.
uint32_t Hash(char const *text);

} // namespace ruk
