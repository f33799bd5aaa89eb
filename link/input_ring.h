// The receive ring `com` and the line reader on top of it. Only the
// transaction at the head of the access queue reads from it.
#pragma once

#include <cstdint>

constexpr int INPUT_RING_SIZE = 8000;
constexpr int INPUT_SAVED_MAX = 6;

// Bits of InputBuffer::flags.
constexpr std::uint8_t INPUT_NO_DATA = 0x01;
constexpr std::uint8_t INPUT_RING_FULL = 0x02;
constexpr std::uint8_t INPUT_NO_SAVED_POS = 0x04;
constexpr std::uint8_t INPUT_SAVED_FULL = 0x08;

struct InputBuffer {
    char buf[INPUT_RING_SIZE];
    char* last;   // buf + INPUT_RING_SIZE - 1
    char* write;  // where readLink puts the next byte
    char* read;   // the next byte to deliver
    std::uint8_t flags;
    char* saved[INPUT_SAVED_MAX];
    std::int8_t savedCount;
};

extern InputBuffer com;
extern int lastInputChar;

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
