// The link's time-outs and pauses, in one place. The program runs with these
// values; a test may shorten them for its own life.
#pragma once

struct LinkTimings {
    int queueWaitMs = 10000;          // a transaction's wait for the link
    int speedQueueWaitMs = 5000;      // the same for speed detection
    int frameHeadMs = 10000;          // a frame's first byte
    int serialCharMs = 100;           // each further character on a serial port
    int tcpCharMs = 10000;            // the same on TCP
    int saveReplyMs = 5000;           // the second status of a group write
    int backgroundSaveReplyMs = 6000; // the same for the background values
    int speedProbeMs = 3500;          // the answer to one speed probe
    int tcpReadMs = 10000;            // a socket read once data is there
    int tcpWriteMs = 5000;            // a socket write
    int tcpReopenMs = 30000;          // a reopen after the socket was lost
    int tcpRetryPauseMs = 1000;       // between two connect attempts
    int interFrameGapMs = 300;        // quiet that ends the drain after a failed exchange
    int drainMaxMs = 3000;            // the longest such drain
    int serialWriteMarginMs = 1000;   // a serial write beyond its time at the line rate
    int openSettleMs = 100;           // a port or socket just opened settles before its first frame
    int replyPauseMs = 4;             // before looking for a reply's first byte
    int queuePollMs = 100;            // a waiting transaction looks at the queue again
    int serialByteMs = 10;            // a serial read's wait grows by this for each byte it asks for
    int modemByteGapMs = 400;         // a gap that ends a read on a modem line
};

extern LinkTimings linkTimings;
