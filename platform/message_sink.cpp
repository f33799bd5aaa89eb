/*
 * Passes each box to the installed sink, or to a default that prints it and answers at once. The
 * pointer is atomic, so it can be swapped while other threads show boxes; an installed sink must
 * outlive the calls that use it.
 */
#include "message_sink.h"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

class StderrSink : public MessageSink {
public:
    int show(const MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
        // YesNo and YesNoCancel both answer Yes.
        return request.buttons == BoxButtons::Ok || request.buttons == BoxButtons::OkCancel ? BOX_OK
                                                                                            : BOX_YES;
    }
};

StderrSink defaultSink;
std::atomic<MessageSink*> currentSink{nullptr};

}  // namespace

void setMessageSink(MessageSink* sink)
{
    currentSink.store(sink);
}

MessageSink& messageSink()
{
    MessageSink* sink = currentSink.load();
    return sink ? *sink : defaultSink;
}

int showMessageBox(const MessageBoxRequest& request)
{
    return messageSink().show(request);
}

}  // namespace platform
