// The one link to the analyser: a serial port or a TCP client socket, the
// output buffer that sends a frame in one write, and the link trace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "link/link_state.h"

namespace platform { class TcpClientSocket; }

// The client socket of the TCP link; address and port are set by the TCP dialog.
platform::TcpClientSocket& CS();

// True while a serial port is open.
bool comHandleOpen();

// Nothing can arrive for the head transaction any more: no link is open, or
// its socket was lost during it.
bool linkGone();

void initOutputBuffer();
int openComPort(std::uint8_t index, int baud);
// A cancel (cancelled() true) ends a connect within a fraction of a second,
// without a box: the link is then not open.
void openTcpLink(const std::function<bool()>& cancelled = {});
bool tcpOpen(int seconds, const std::function<bool()>& cancelled = {});
// The same with the time in milliseconds.
bool tcpOpenFor(std::int64_t ms, const std::function<bool()>& cancelled = {});
int closeLink();
int readLink(int timeoutMs);
// How long the line reader waits for each character: 100 ms on a serial
// port, 10 s on TCP, whose packets may come apart on the way.
int inputCharWaitMs();
// The head transaction's start, before its first request: a serial port
// whose device hung up is opened again, and whatever waits in the input is
// dropped (a socket whose peer has closed is closed, to be reopened by the
// first write).
void beginTransactionIo();
int putOutput(OutputBuffer& buffer, const char* text, int length);
int writeOutput(OutputBuffer& buffer);
int flushOutput();
void sendText(const char* text);
void putLine(const char* text);

// The codec marks the frame boundaries of outputBuffer itself, so that no field
// text can open, close or split a frame.
void outputFrameBegin();
void outputFrameEnd();

// While set, sendText writes the text to the trace as asterisks (the password line).
void setTraceMasked(bool masked);

// A line of the trace, when the trace file is open (printf style).
void traceLink(const char* format, ...) __attribute__((format(printf, 1, 2)));
