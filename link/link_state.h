// The state of the link, in one record with one reset: the open link and its
// trace, the output buffer, the input ring, demo mode and speed detection.
// Only the transaction at the head of the access queue touches the buffers
// and the ring (see com_queue.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/instrument_vars.h"

constexpr int OUTPUT_BUFFER_SIZE = 6500;

struct OutputBuffer {
    char data[OUTPUT_BUFFER_SIZE];
    int length;  // bytes held; data[length] is NUL
    int depth;   // frames begun and not yet ended
};

constexpr int INPUT_RING_SIZE = 8000;
constexpr int INPUT_SAVED_MAX = 6;

struct InputBuffer {
    char buf[INPUT_RING_SIZE];
    char* last;   // buf + INPUT_RING_SIZE - 1
    char* write;  // where readLink puts the next byte
    char* read;   // the next byte to deliver
    std::uint8_t flags;
    char* saved[INPUT_SAVED_MAX];
    std::int8_t savedCount;
};

// Which link is open; the values are the byte the link has always kept.
enum class LinkMode : std::uint8_t { None = 0, Serial = 1, Tcp = 2 };

struct LinkState {
    LinkMode linkMode = LinkMode::None;
    int comIndex = -1;           // 0-based index of the serial port last opened, -1 at start
    int comBaud = 0;             // rate of the open serial port, 0 until one opened
    std::uint8_t modemLink = 0;  // 1 while the serial port leads to a modem
    // Set by the TCP connect thread, read by the window thread and the transport.
    std::atomic<std::uint8_t> tcpConnecting{0};
    std::uint8_t msgLogOn = 0;    // the trace option
    std::FILE* msgLog = nullptr;  // the open trace file

    OutputBuffer outputBuffer{};
    // The receive ring: empty from the start, without waiting for any
    // initialisation code to run.
    InputBuffer com{{}, com.buf + INPUT_RING_SIZE - 1, com.buf, com.buf, 0, {}, 0};
    int lastInputChar = 0;  // the line reader's last byte, for a CR LF split across lines

    std::uint8_t demoMode = 0;  // 1: the requests read the demo files instead of the link
    std::string demoSettingsFile;
    std::string demoReadingsFile;
    // The carrier of the 64 background values of the background frame.
    ReadingsRecord backgroundRecord{};
    int comBaudIndex = 0;  // where the next speed detection starts in the rate table

    // Back to the state at program start: the link and the trace file closed,
    // the buffers empty, demo mode off.
    void reset();
};

extern constinit LinkState linkState;
