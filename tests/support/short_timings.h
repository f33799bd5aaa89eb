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
        linkTimings.queueWaitMs = 2000;
        linkTimings.speedQueueWaitMs = 2000;
        linkTimings.frameHeadMs = 400;
        linkTimings.tcpCharMs = 400;
        linkTimings.saveReplyMs = 300;
        linkTimings.backgroundSaveReplyMs = 300;
        linkTimings.speedProbeMs = 400;
        linkTimings.tcpReopenMs = 2000;
        linkTimings.tcpRetryPauseMs = 100;
        linkTimings.interFrameGapMs = 100;
        linkTimings.drainMaxMs = 1000;
    }
    ~ShortLinkTimings() { linkTimings = saved_; }
    ShortLinkTimings(const ShortLinkTimings&) = delete;
    ShortLinkTimings& operator=(const ShortLinkTimings&) = delete;

private:
    LinkTimings saved_;
};
