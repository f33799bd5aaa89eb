#include "input_ring.h"

#include <algorithm>
#include <cstring>

#include "link/com_queue.h"
#include "link/serial.h"

namespace {

char* advance(char* p)
{
    return p == linkState.com.last ? linkState.com.buf : p + 1;
}

}  // namespace

void initInputBuffer(InputBuffer& ring)
{
    ring.last = ring.buf + INPUT_RING_SIZE - 1;
    ring.write = ring.buf;
    ring.read = ring.buf;
    ring.flags = 0;
    // Saved positions point into the old contents, so they go with them.
    std::fill(std::begin(ring.saved), std::end(ring.saved), nullptr);
    ring.savedCount = 0;
}

int flushInputBuffer()
{
    int n;
    do {
        initInputBuffer(linkState.com);
        n = readLink(0);
    } while (n > 0);
    return n;
}

int waitInput(int ms)
{
    linkState.com.flags &= static_cast<std::uint8_t>(~INPUT_NO_DATA);
    if (linkState.com.read != linkState.com.write)
        return 0;
    return readLink(ms) > 0 ? 0 : 1;
}

int getInputChar(int ms)
{
    if (waitInput(ms) != 0)
        return -1;
    const int c = static_cast<unsigned char>(*linkState.com.read);
    linkState.com.read = advance(linkState.com.read);
    linkState.lastInputChar = c;
    return c;
}

void ungetInputChar(int c)
{
    linkState.com.read = linkState.com.read == linkState.com.buf ? linkState.com.last : linkState.com.read - 1;
    *linkState.com.read = static_cast<char>(c);
}

void backUpInput(int n)
{
    const long offset = ((linkState.com.read - linkState.com.buf - n) % INPUT_RING_SIZE + INPUT_RING_SIZE) % INPUT_RING_SIZE;
    linkState.com.read = linkState.com.buf + offset;
}

int readInputLine(char* buf, std::uint8_t max)
{
    buf[0] = '\0';
    const int prev = linkState.lastInputChar;
    int c = getInputChar(inputCharWaitMs());
    if (c < 0)
        return -1;
    // The second half of the previous line's CR LF or LF CR.
    const bool secondHalf = (prev == '\r' && c == '\n') || (prev == '\n' && c == '\r');
    if (!secondHalf)
        ungetInputChar(c);

    int n = 0;
    bool timedOut = false;
    while (n < max) {
        c = getInputChar(inputCharWaitMs());
        if (c < 0) {
            timedOut = true;
            break;
        }
        if (c == '\n' || c == '\r')
            break;
        buf[n++] = c == 0 ? '*' : static_cast<char>(c);
    }
    buf[n] = '\0';
    progressStep(1);
    return timedOut ? -(n + 1) : n;
}

// Consumes waiting bytes up to a full match, or until none are left; then returns how many of the
// last bytes begin the pattern. For "ABC", input "xxAB" gives 2. Only the first 8 pattern
// characters count.
int matchInputPattern(const char* pattern)
{
    constexpr int HISTORY = 8;
    const int length = static_cast<int>(strnlen(pattern, HISTORY));
    if (length == 0)
        return 0;
    char history[HISTORY];  // the last bytes read, oldest first
    int count = 0;
    auto tailMatches = [&](int m) {
        const int kept = std::min(count, HISTORY);
        return std::memcmp(history + kept - m, pattern, static_cast<std::size_t>(m)) == 0;
    };
    for (;;) {
        const int c = getInputChar(0);
        if (c < 0)
            break;
        if (count >= HISTORY)
            std::memmove(history, history + 1, HISTORY - 1);
        history[std::min(count, HISTORY - 1)] = static_cast<char>(c);
        ++count;
        if (count >= length && tailMatches(length))
            return length;
    }
    // Longest first, so that no possible start of the pattern is missed.
    for (int m = std::min(count, length - 1); m > 0; --m)
        if (tailMatches(m))
            return m;
    return 0;
}

// Puts the full or partial match back, so the next read starts at its first byte.
int seekInputPattern(const char* pattern)
{
    const int n = matchInputPattern(pattern);
    backUpInput(n);
    return n;
}

int expectInputToken(const char* token)
{
    if (seekInputPattern(token) == 0)
        return 0;
    char line[32];
    // The search may have found only the token's start; this read waits for the rest. A line cut
    // by a timeout is negative and still searched.
    if (readInputLine(line, 31) == 0)
        return 0;
    return std::strstr(line, token) ? 1 : 0;
}

int skipInputControls()
{
    for (;;) {
        const int c = getInputChar(0);
        if (c < 0)
            return -1;
        if (c >= 32) {
            ungetInputChar(c);
            return c;
        }
    }
}

int pushInputPos()
{
    if (linkState.com.savedCount >= INPUT_SAVED_MAX) {
        linkState.com.flags |= INPUT_SAVED_FULL;
        return linkState.com.flags;
    }
    if (linkState.com.savedCount < 0)
        linkState.com.savedCount = 0;
    linkState.com.saved[linkState.com.savedCount++] = linkState.com.read;
    return 0;
}

int restoreInputPos()
{
    if (linkState.com.savedCount <= 0) {
        linkState.com.flags |= INPUT_NO_SAVED_POS;
        return linkState.com.flags;
    }
    linkState.com.read = linkState.com.saved[linkState.com.savedCount - 1];
    return 0;
}

int dropInputPos()
{
    if (linkState.com.savedCount < 0)
        linkState.com.savedCount = 0;
    if (linkState.com.savedCount == 0) {
        linkState.com.flags |= INPUT_NO_SAVED_POS;
        return linkState.com.flags;
    }
    --linkState.com.savedCount;
    return 0;
}

std::uint8_t getInputStatus()
{
    return linkState.com.flags;
}
