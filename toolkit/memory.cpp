#include "memory.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vz {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Buffers below 8 MiB come from the heap, and up to 32 MiB of free heap
    // is kept: a few frame sets' worth, far below the program's footprint.
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace vz
