// One function per analyser operation; each is one transaction on the link.
// None shows a message: the windows report the results.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "data/instrument_vars.h"
#include "link/link_state.h"

enum CommandCode {
    CMD_RESET = 11,
    CMD_SAVE = 12,
    CMD_SLEEP = 13,
    CMD_CLEAR_ERRLOG = 14,
    CMD_LASER_ON = 15,
    CMD_LASER_OFF = 16,
    CMD_CLEAR_BACKGR = 17,
    CMD_RECORD_BACKGR = 18,
    CMD_CALIBRATE = 19,
    CMD_GET_ERRLOG = 22,
    CMD_ERRLOG = 23,
    CMD_GET_GUARD = 24,
    CMD_GUARD = 25,
    CMD_GET_INFO = 28,
    CMD_INFO = 29,
    CMD_GET_READINGS = 30,
    CMD_READINGS = 31,
    CMD_GET_SPECTRUM = 32,
    CMD_SPECTRUM = 33,
    CMD_GET_SETTINGS = 34,
    CMD_SETTINGS = 35,
    CMD_GET_CONFIG = 36,
    CMD_CONFIG = 37,
    CMD_GET_TIME = 38,
    CMD_TIME = 39,
    CMD_GET_BACKGR = 40,
    CMD_BACKGR = 41,
    CMD_GET_GASLINE0 = 42,
    CMD_GASLINE0 = 43,
    CMD_GET_GASLINE1 = 44,
    CMD_GASLINE1 = 45,
    CMD_GET_GASLINE2 = 46,
    CMD_GASLINE2 = 47,
    CMD_GET_LASERSTATUS = 52,
    CMD_LASERSTATUS = 53,
    CMD_CAL_MODULATION = 61,
    CMD_GET_SYSLOG = 62,
    CMD_SYSLOG = 63,
    CMD_REWIND_SYSLOG = 64,
    CMD_AD_STATISTICS = 65,
    CMD_GET_IO = 66,
    CMD_IO = 67,
    CMD_MEASURE_MODE = 69,
    CMD_TEC_OFF = 70,
    CMD_TEC_ON = 71,
    CMD_COM_SPEED = 72,
    ACKstatus = 254,
};

constexpr int COM_RATE_COUNT = 7;
extern const int comRates[COM_RATE_COUNT];  // 9600, 57600, 19200, 38400, 28800, 48000, 115200

bool sendCommand(int code);
bool getSettings(SettingsVars& settings);
bool putSettings(const SettingsVars& settings);
bool getGuard(GuardVars& guard);
bool putGuard(const GuardVars& guard);
bool getGasline(GaslineVars& gasline);
bool putGasline(const GaslineVars& gasline);
bool getConfig(ConfigVars& config);
bool putConfig(const ConfigVars& config);
bool getInfo(InfoVars& info);
bool putInfo(const InfoVars& info);
bool getReadings(ReadingsRecord& readings);
bool getReadingsSpectrum(ReadingsRecord& readings);
bool getErrorLog(ErrorLogRecord& log);
bool setInstrumentTime(const std::uint32_t& time);
bool getInstrumentTime(std::uint32_t& time);
// The analyser clock for a file header; none when it did not answer.
std::optional<std::uint32_t> instrumentTimeNow();
// Fetches readings with spectrum and appends them to a readings file:
// 0 written, 1 no readings obtained (nothing written), 2 the file was not written.
int downloadReadingsFile(const std::string& path, const InstrumentVars& vars);
bool putCalibration(const CalibrationRequest& request);
bool recordBackground();
bool getBackground(float backgr[SPECTRUM_POINTS]);
bool putBackground(const float backgr[SPECTRUM_POINTS]);
bool rewindSyslog(int lines);
bool readSyslogBlock(std::FILE* file, int& count);
// What a save of the system log came to.
struct SyslogSave {
    enum class End {
        Complete,     // the analyser had nothing more to give
        NotOpened,    // the file did not open: nothing was asked
        FirstFailed,  // the first block did not come
        LaterFailed,  // a later block did not come (a lost link)
        NotWritten,   // the file did not take what came (a full disk)
    };
    End end = End::Complete;
    // The lines of the blocks that came whole; NotWritten: every line that the
    // analyser handed over, none of which it gives again unless rewound.
    int lines = 0;
};
// Appends the analyser's new system-log lines to the file, block by block,
// checked to its close and closed on every way out (a lost link included,
// with what came written).
SyslogSave saveSyslog(const std::string& path);
bool collectAdStatistics(int samples);
bool getInputsOutputs(InputsOutputs& io);
bool putInputsOutputs(const InputsOutputs& io);
bool switchLaser(bool on);
bool getLaserStatus(LaserStatus& status);
bool setMeasureMode(const MeasureModeRecord& mode);
int readAllVariables(InstrumentVars& vars);
int detectComSpeed(std::uint8_t comIndex, int tries);
// 0 when the analyser took the new rate and the port reopened at it; else the
// analyser's status (ACK_NONE of link/protocol.h when none came) or one of
// the results below.
constexpr int ACK_NOT_IMPLEMENTED = 99;  // the analyser's status for a command it does not know
constexpr int COM_SPEED_BAD_INDEX = 0x10000;      // k outside 0..6; nothing sent
constexpr int COM_SPEED_NOT_SERIAL = 0x20000;     // the link is no serial port; nothing sent
constexpr int COM_SPEED_REOPEN_FAILED = 0x40000;  // the port did not reopen at the new rate
constexpr int COM_SPEED_QUEUE_TIMEOUT = 0x80000;  // the transaction never got the link
int setComSpeed(int k);
int lastComError();
bool waitForReply(int ms);
bool waitForReplyLong(int seconds);
