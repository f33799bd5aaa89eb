/*
 * Takes the place of the message boxes between construction and destruction: show() records the
 * request, runs the whileOpen action and returns the next scripted answer. mutex_ guards the
 * record, script and action, so boxes may be raised on one thread and inspected from another.
 */
#include "recording_sink.h"

RecordingSink::RecordingSink()
{
    platform::setMessageSink(this);
}

RecordingSink::~RecordingSink()
{
    platform::setMessageSink(nullptr);
}

int RecordingSink::show(const platform::MessageBoxRequest& request)
{
    std::function<void(const platform::MessageBoxRequest&)> action;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        boxes_.push_back(request);
        action = whileOpen_;
    }
    // Called on a copy and without the lock, so the action may itself use boxes(), answer() or
    // raise another box. An answer it queues can still serve this box, as the script is read
    // afterwards.
    if (action)
        action(request);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!answers_.empty()) {
        const int result = answers_.front();
        answers_.pop_front();
        return result;
    }
    return request.buttons == platform::BoxButtons::Ok || request.buttons == platform::BoxButtons::OkCancel
               ? platform::BOX_OK
               : platform::BOX_YES;
}

void RecordingSink::whileOpen(std::function<void(const platform::MessageBoxRequest&)> action)
{
    std::lock_guard<std::mutex> lock(mutex_);
    whileOpen_ = std::move(action);
}

void RecordingSink::answer(int result)
{
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(result);
}

std::vector<platform::MessageBoxRequest> RecordingSink::boxes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

std::vector<std::string> RecordingSink::texts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& box : boxes_)
        out.push_back(box.text);
    return out;
}

void RecordingSink::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Queued answers and the whileOpen action stay in force.
    boxes_.clear();
}
