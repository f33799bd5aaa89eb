// Puts bytes into the input ring `com` as if the link had received them, for
// tests of the receiving side without a link (with no link open readLink
// returns -1, so the reader sees only what was fed).
#pragma once

#include <cstddef>
#include <string_view>

// Empties the ring (initInputBuffer).
void resetInputRing();

// Copies bytes at the write position and advances it, wrapping, as far as the
// ring has room (it never fills up to its read limit). Returns the bytes stored.
std::size_t feedInput(std::string_view bytes);

// Bytes received and not yet read.
std::size_t unreadInput();
