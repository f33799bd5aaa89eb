// A message sink that records every box and answers from a script, so that no
// test ever blocks on a modal box.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/message_sink.h"

class RecordingSink : public platform::MessageSink {
public:
    RecordingSink();   // installs itself
    ~RecordingSink() override;  // restores the default sink

    int show(const platform::MessageBoxRequest& request) override;

    // Answers for the next boxes, in order; without one a box gets OK (or Yes).
    void answer(int result);
    // Runs while each box is open, on the thread that raised it, as a box's own
    // event loop would deliver what happens meanwhile (null: nothing).
    void whileOpen(std::function<void(const platform::MessageBoxRequest&)> action);

    std::vector<platform::MessageBoxRequest> boxes() const;
    std::vector<std::string> texts() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<platform::MessageBoxRequest> boxes_;
    std::deque<int> answers_;
    std::function<void(const platform::MessageBoxRequest&)> whileOpen_;
};
