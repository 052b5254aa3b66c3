#include "platform/memory.h"

#include <malloc.h>

namespace ruk
{

void KeepFreedMemory()
{
#if defined __GLIBC__
    // Trim the heap only past 256 MiB of free space at its top, and serve
    // blocks up to 32 MiB (the largest glibc takes) from the heap rather
    // than from mappings of their own, which are unmapped on free.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

} // namespace ruk
