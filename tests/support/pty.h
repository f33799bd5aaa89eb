// A pseudo-terminal pair for link tests: the program opens the slave as a
// serial port "COMn", the test (or the fake analyser) talks on the master.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class Pty {
public:
    Pty();  // openpty, slave raw; throws std::runtime_error on failure
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master() const { return master_; }
    // Held open for the pair's life, so the master never sees a hang-up when
    // the program closes its port; also the way to read the line settings back.
    int slave() const { return slave_; }
    const std::string& slavePath() const { return slavePath_; }

    // Points port COMn at the slave (the option "COMn" = slave path).
    void assignTo(int n) const;

    // Writes all bytes to the master (to the program).
    void writeMaster(std::string_view bytes) const;
    // What the program sent: reads the master until timeoutMs passes without
    // a byte (or at once when idleMs is reached after the last byte).
    std::string readMaster(int timeoutMs, int idleMs = 50) const;
    // Reads until what came is done, or the time is over.
    std::string readMasterUntil(int timeoutMs, const std::function<bool(const std::string&)>& done) const;

private:
    std::string read(int timeoutMs, int idleMs, const std::function<bool(const std::string&)>& done) const;

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

// The option "COMn" = path; an empty path removes it.
void pointComAt(int n, const std::string& path);
