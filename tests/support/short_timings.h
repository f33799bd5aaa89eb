// The link's time-outs shortened for a test's life, so that a test that waits
// out a silent or failing analyser takes a fraction of a second. Tests that
// check a time-out's own length do without.
#pragma once

#include "link/timings.h"

class ShortLinkTimings {
public:
    ShortLinkTimings() : saved_(linkTimings)
    {
        // Longer than a failed exchange takes with these timings, so that a
        // waiter behind one still gets the link.
        linkTimings.queueWaitMs = 1000;
        linkTimings.speedQueueWaitMs = 1000;
        linkTimings.frameHeadMs = 100;
        linkTimings.tcpCharMs = 100;
        linkTimings.saveReplyMs = 100;
        linkTimings.backgroundSaveReplyMs = 100;
        linkTimings.speedProbeMs = 100;
        linkTimings.tcpReopenMs = 1000;
        linkTimings.tcpRetryPauseMs = 50;
        linkTimings.interFrameGapMs = 60;
        linkTimings.drainMaxMs = 500;
        linkTimings.openSettleMs = 0;
        linkTimings.replyPauseMs = 1;
        linkTimings.queuePollMs = 10;
        linkTimings.serialByteMs = 2;
        linkTimings.modemByteGapMs = 100;
    }
    ~ShortLinkTimings() { linkTimings = saved_; }
    ShortLinkTimings(const ShortLinkTimings&) = delete;
    ShortLinkTimings& operator=(const ShortLinkTimings&) = delete;

private:
    LinkTimings saved_;
};
