/*
 * Feeds the shared input ring directly through its read, write and saved pointers, keeping one
 * slot free so that equal pointers always mean empty.
 */
#include "ring_feed.h"

#include "link/input_ring.h"

void resetInputRing()
{
    initInputBuffer(linkState.com);
}

namespace {

std::ptrdiff_t distance(const char* from, const char* to)
{
    // Adding the size keeps a wrapped distance positive: in a ring of 100, from 90 to 10 gives 20.
    return (to - from + INPUT_RING_SIZE) % INPUT_RING_SIZE;
}

}  // namespace

std::size_t feedInput(std::string_view bytes)
{
    // New input may not reach the oldest saved position (or read, when none is saved).
    const char* limit = linkState.com.savedCount > 0 ? linkState.com.saved[0] : linkState.com.read;
    // With write at the limit this gives size - 1; one slot before it, 0.
    const auto room = static_cast<std::size_t>(distance(linkState.com.write, limit) - 1 + INPUT_RING_SIZE) % INPUT_RING_SIZE;
    const std::size_t count = bytes.size() < room ? bytes.size() : room;
    for (std::size_t i = 0; i < count; ++i) {
        *linkState.com.write = bytes[i];
        linkState.com.write = linkState.com.write == linkState.com.last ? linkState.com.buf : linkState.com.write + 1;
    }
    return count;
}

std::size_t unreadInput()
{
    return static_cast<std::size_t>(distance(linkState.com.read, linkState.com.write));
}
