// Fixed memory blocks: GlobalAlloc, GlobalFree and LocalFree over the C
// allocator. A fixed block's handle is its address.
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/win32.h"

namespace {

// Counts down to the one GlobalAlloc that is made to fail; 0 when none is.
long allocationsBeforeFailure = 0;

// A 32-bit program could never hold more than this in one block; a request
// above it comes from a corrupt size, not from a real need.
constexpr SIZE_T kLargestBlock = 0x7FFFFFFF;

}  // namespace

void core::FailAllocation(long count) { allocationsBeforeFailure = count > 0 ? count : 0; }

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (bytes > kLargestBlock) return nullptr;
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0) return nullptr;
    // A zero-byte fixed block is still a distinct, freeable block.
    const SIZE_T size = bytes == 0 ? 1 : bytes;
    return (flags & GMEM_ZEROINIT) != 0 ? std::calloc(1, size) : std::malloc(size);
}

HGLOBAL GlobalFree(HGLOBAL block) {
    std::free(block);
    return nullptr;
}

HLOCAL LocalFree(HLOCAL block) {
    std::free(block);
    return nullptr;
}
