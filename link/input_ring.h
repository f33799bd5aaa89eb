// The line reader on the receive ring (linkState.com). Only the transaction
// at the head of the access queue reads from it.
#pragma once

#include <cstdint>

#include "link/link_state.h"

// Bits of InputBuffer::flags.
constexpr std::uint8_t INPUT_NO_DATA = 0x01;
constexpr std::uint8_t INPUT_RING_FULL = 0x02;
constexpr std::uint8_t INPUT_NO_SAVED_POS = 0x04;
constexpr std::uint8_t INPUT_SAVED_FULL = 0x08;

void initInputBuffer(InputBuffer& ring);
int flushInputBuffer();
int waitInput(int ms);
int getInputChar(int ms);
void ungetInputChar(int c);
void backUpInput(int n);
int readInputLine(char* buf, std::uint8_t max);
int matchInputPattern(const char* pattern);
int seekInputPattern(const char* pattern);
int expectInputToken(const char* token);
int skipInputControls();
int pushInputPos();
int restoreInputPos();
int dropInputPos();
std::uint8_t getInputStatus();
