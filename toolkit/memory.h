#pragma once

namespace vz {

// Asks the C library to keep freed memory for reuse instead of handing it
// back to the kernel at once. Every stage change frees and allocates a few
// hundred kilobytes per frame; with glibc's defaults each such buffer is a
// fresh mapping whose pages are faulted in one by one, which costs more than
// decoding the frame. Does nothing where the C library has no such setting.
void keepFreedMemoryForReuse();

} // namespace vz
