// The fake analyser as a full peer: it answers every request code from a
// variable image of its own, takes group writes followed by CMD_SAVE with
// their two statuses, records what it was sent, and can be told to misbehave.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "fake_analyser.h"
#include "fake_frames.h"

class Pty;

class AnalyserPeer {
public:
    // What a reply to one request code does instead of the right answer.
    enum class Fault {
        None,
        Status,    // a status frame with faultStatus instead of the reply
        Corrupt,   // the trailer's checksum is off by one bit
        Cut,       // the reply stops half way
        Drop,      // no reply at all
        Garbage,   // bytes that are no frame
        Delay,     // the right reply, faultMs late
        Vanish,    // no reply: the analyser is gone for faultMs, then back
    };

    AnalyserPeer();                         // loopback TCP, ephemeral port
    explicit AnalyserPeer(const Pty& pty);  // the master side of a pty
    ~AnalyserPeer();

    FakeAnalyser& link() { return *link_; }
    int port() const { return link_->port(); }

    // The peer's own state. The fake's thread reads and changes it while it
    // answers, so a test reaches it only through state().
    struct State {
        InstrumentVars vars{};
        ErrorLogRecord errorLog{};
        std::uint32_t clock = 0;
        LaserStatus laserStatus{};
        InputsOutputs inputs{};
        std::vector<std::string> syslog;  // free text lines of the system log
        int syslogBlockLines = 10;        // lines per system-log block
        std::size_t syslogPos = 0;
        bool syslogPlainEnd = false;      // end the blocks with "<E>>" alone
        // Field texts of the readings frames sent in place of others ("inf" as "1e999").
        std::map<std::string, std::string> readingsTexts;
        // Numbers the readings replies: the reply to the n-th readings request
        // received carries n as its raw count.
        bool numberReadings = false;
        int readingsAsked = 0;

        // Records of what the program sent.
        std::optional<CalibrationRequest> lastCalibration;
        std::optional<InputsOutputs> lastOutputs;
        std::optional<MeasureModeRecord> lastMeasureMode;
        std::vector<std::int32_t> lastIntFrame;  // fields of frames 64, 65 and 72
    };

    // The state under the peer's lock, held while the handle lives: as a
    // temporary, to the end of the full expression. Never across a request:
    // the peer could not answer it.
    class Locked {
    public:
        Locked(std::mutex& mutex, State& state) : lock_(mutex), state_(&state) {}
        State* operator->() const { return state_; }
        State& operator*() const { return *state_; }

    private:
        std::unique_lock<std::mutex> lock_;
        State* state_;
    };
    Locked state() { return Locked(mutex_, state_); }

    // Misbehaviour, by request code, after `after` good replies to that code;
    // a fault stays until cleared.
    void setFault(int code, Fault fault, int status = -1, int after = 0);
    void clearFaults();
    // How late a Delay fault answers and how long a Vanish fault stays away.
    void setFaultMs(int ms) { faultMs_ = ms; }
    // The status that answers a command or the first status of a group write.
    void setCommandStatus(int status);
    // The second status of a group write (the answer to CMD_SAVE); nullopt: none comes.
    void setSaveStatus(std::optional<int> status);
    void setReplyDelay(int ms) { link_->setReplyDelay(ms); }
    void setLineSpeed(int baud) { link_->setLineSpeed(baud); }
    // On a pty: answer only while the program's port runs at this rate (0: any).
    void answerOnlyAt(int baud);

    // Frames received so far, split (frames that did not split are skipped).
    std::vector<fakeframes::Frame> frames() const;
    std::vector<int> codes() const;
    // Bytes of every answer given so far.
    std::size_t bytesAnswered() const { return bytesAnswered_.load(); }
    // On a pty: the line rate of the program's port at each frame received.
    std::vector<int> frameRates() const;
    void clearRecords();

private:
    void install();
    std::string respond(const std::string& raw);
    std::string reply(int code, const fakeframes::Lines& fields);
    std::string status(int value) const;
    std::string applyFault(int code, const std::string& good);
    void waitOutLateReply();

    std::unique_ptr<FakeAnalyser> link_;
    const Pty* pty_ = nullptr;
    // Guards everything below; the fake's thread holds it while it answers.
    mutable std::mutex mutex_;
    State state_;
    struct FaultPlan {
        Fault fault;
        int status;
        int after;
    };
    std::map<int, FaultPlan> faults_;
    std::vector<int> frameRates_;
    std::atomic<std::size_t> bytesAnswered_{0};
    int commandStatus_ = 0;
    std::optional<int> saveStatus_ = 0;
    int onlyAtBaud_ = 0;
    std::atomic<int> faultMs_{0};
    std::atomic<int> lateMs_{0};  // the delay of the reply being given
};

// Makes the TCP link of the program lead to the peer, opens it and waits until
// the peer has taken the connection.
void openTcpLinkTo(AnalyserPeer& peer);

// A plausible three-line analyser image with a compatible firmware text.
void fillPlausibleImage(InstrumentVars& vars, int mainMode = 3);
