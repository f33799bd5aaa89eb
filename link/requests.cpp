#include "requests.h"

#include <algorithm>
#include <cstring>

#include "data/checked_file.h"
#include "data/demo.h"
#include "data/firmware.h"
#include "link/com_queue.h"
#include "link/input_ring.h"
#include "link/protocol.h"
#include "link/serial.h"
#include "link/timings.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "platform/worker_thread.h"

const int comRates[COM_RATE_COUNT] = {9600, 57600, 19200, 38400, 28800, 48000, 115200};

namespace {

constexpr int SYSLOG_MAX_LINES = 1000;
constexpr int SYSLOG_LINE_MAX = 120;

// A text that would break the frame on the analyser's side: a line end, or
// the head or end marker of a frame.
bool unsafeFieldText(const char* text)
{
    return std::strpbrk(text, "\r\n") || std::strstr(text, "<<CC>") || std::strstr(text, "<E>>");
}

// Has to list each text that xferInfo sends, the IP texts included. One line end inside any of
// them would add a line to the frame and shift all fields behind it. getInfo keeps a list of the
// same ten texts.
bool unsafeInfoTexts(const InfoVars& info)
{
    const char* texts[] = {info.passw,      info.laserID,    info.verName,    info.progVer,
                           info.calSign,    info.modemStr,   info.IP.address, info.IP.netmask,
                           info.IP.gateway, info.IP.DHCPaddr};
    return std::any_of(std::begin(texts), std::end(texts), unsafeFieldText);
}

// A get: the request, a status peek (a status instead of data is a failure)
// and the reply through its wrapper.
template <typename Decode>
bool getTransaction(int request, Decode decode)
{
    TcomIO transaction(request);
    if (transaction.Wait(linkTimings.queueWaitMs))
        return false;
    sendRequest(request);
    const bool ok = peekAck(nullptr) == AckPeek::Other && decode();
    transaction.failed = !ok;
    return ok;
}

// A group write: the frame and CMD_SAVE leave back to back, then two statuses.
template <typename Encode>
bool groupWrite(int code, Encode encode, bool background = false)
{
    TcomIO transaction(code);
    if (transaction.Wait(linkTimings.queueWaitMs))
        return false;
    encode();
    sendRequest(CMD_SAVE);
    int s1 = ACK_NONE;
    int s2 = ACK_NONE;
    // A damaged first status is passed over, or it would be read again as
    // the second while the real second is still on its way.
    const AckPeek first = peekAck(&s1);
    if (first == AckPeek::Other)
        skipFrame();
    if (first != AckPeek::Silent) {
        waitForReply(background ? linkTimings.backgroundSaveReplyMs : linkTimings.saveReplyMs);
        readAck(&s2);
    }
    const bool ok = s1 >= 0 && s2 >= 0;
    transaction.failed = !ok;
    return ok;
}

// A command or data command answered by one status; long commands first wait
// up to their own limit for the answer to begin.
template <typename Send>
bool commandTransaction(int code, Send send, int longWaitSeconds = 0)
{
    TcomIO transaction(code);
    if (transaction.Wait(linkTimings.queueWaitMs))
        return false;
    send();
    if (longWaitSeconds > 0)
        waitForReplyLong(longWaitSeconds);
    int status = ACK_NONE;
    const bool ok = readAck(&status) && status >= 0;
    transaction.failed = !ok;
    return ok;
}

bool sendIntFrame(int code, int value)
{
    codecState.currentCodec = &sendCodec;
    std::int32_t v = value;
    return sendCodec.begin(code) && sendCodec.intValue(v) && sendCodec.end();
}

void copyBackgroundOut(const ReadingsRecord& record, float backgr[SPECTRUM_POINTS])
{
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        backgr[i] = record.spectrum[i].backgr;
}

}  // namespace

bool waitForReply(int ms)
{
    platform::sleepMs(linkTimings.replyPauseMs);
    skipInputControls();
    return waitInput(ms) == 0;
}

bool waitForReplyLong(int seconds)
{
    const std::int64_t deadline = platform::tickMs() + std::int64_t(seconds) * 1000;
    for (int second = 0; second < seconds; ++second) {
        const std::int64_t secondEnd = std::min(deadline, platform::tickMs() + 1000);
        for (;;) {
            const std::int64_t left = secondEnd - platform::tickMs();
            if (left <= 0)
                break;
            if (waitForReply(static_cast<int>(left)))
                return true;
            // Minutes of waiting for an answer that cannot come any more.
            if (linkGone() || platform::stopRequested())
                return false;
        }
        progressStep(5);
        if (platform::tickMs() >= deadline)
            break;
    }
    return waitForReply(0);
}

int lastComError()
{
    if (codecState.frameError != 0)
        return codecState.frameError;
    if (codecState.lastACKstatus < 0)
        return codecState.lastACKstatus;
    return 0;
}

bool sendCommand(int code)
{
    if (linkState.demoMode)
        return true;
    return commandTransaction(code, [&] { sendRequest(code); });
}

bool getSettings(SettingsVars& settings)
{
    if (linkState.demoMode)
        return demoGetSettings(linkState.demoSettingsFile, settings);
    return getTransaction(CMD_GET_SETTINGS, [&] { return xferSettingsFrame(receiveCodec, settings); });
}

bool putSettings(const SettingsVars& settings)
{
    if (linkState.demoMode)
        return true;
    SettingsVars copy = settings;
    return groupWrite(CMD_SETTINGS, [&] { xferSettingsFrame(sendCodec, copy); });
}

bool getGuard(GuardVars& guard)
{
    if (linkState.demoMode)
        return demoGetGuard(linkState.demoSettingsFile, guard);
    return getTransaction(CMD_GET_GUARD, [&] { return xferGuardFrame(receiveCodec, guard); });
}

bool putGuard(const GuardVars& guard)
{
    if (linkState.demoMode)
        return true;
    GuardVars copy = guard;
    return groupWrite(CMD_GUARD, [&] { xferGuardFrame(sendCodec, copy); });
}

bool getGasline(GaslineVars& gasline)
{
    if (linkState.demoMode)
        return demoGetGasline(linkState.demoSettingsFile, gasline);
    if (gasline.lineNr < 0 || gasline.lineNr > 2)
        return false;
    const int request = CMD_GET_GASLINE0 + 2 * gasline.lineNr;
    return getTransaction(request, [&] { return xferGaslineFrame(receiveCodec, gasline, request + 1); });
}

bool putGasline(const GaslineVars& gasline)
{
    if (linkState.demoMode)
        return true;
    if (gasline.lineNr < 0 || gasline.lineNr > 2 || unsafeFieldText(gasline.concFmt))
        return false;
    const int code = CMD_GASLINE0 + 2 * gasline.lineNr;
    GaslineVars copy = gasline;
    return groupWrite(code, [&] { xferGaslineFrame(sendCodec, copy, code); });
}

bool getConfig(ConfigVars& config)
{
    if (linkState.demoMode)
        return demoGetConfig(linkState.demoSettingsFile, config);
    return getTransaction(CMD_GET_CONFIG, [&] { return xferConfigFrame(receiveCodec, config); });
}

bool putConfig(const ConfigVars& config)
{
    if (linkState.demoMode)
        return true;
    ConfigVars copy = config;
    return groupWrite(CMD_CONFIG, [&] { xferConfigFrame(sendCodec, copy); });
}

bool getInfo(InfoVars& info)
{
    if (linkState.demoMode)
        return demoGetInfo(linkState.demoSettingsFile, info);
    return getTransaction(CMD_GET_INFO, [&] {
        // An empty text line must give an empty text; the caller's record only
        // changes when the whole frame was good.
        InfoVars copy = info;
        for (char* text : {copy.passw, copy.laserID, copy.verName, copy.progVer, copy.calSign, copy.modemStr,
                           copy.IP.address, copy.IP.netmask, copy.IP.gateway, copy.IP.DHCPaddr})
            text[0] = '\0';
        if (!xferInfoFrame(receiveCodec, copy))
            return false;
        info = copy;
        return true;
    });
}

bool putInfo(const InfoVars& info)
{
    if (linkState.demoMode)
        return true;
    if (unsafeInfoTexts(info))
        return false;
    InfoVars copy = info;
    return groupWrite(CMD_INFO, [&] { xferInfoFrame(sendCodec, copy); });
}

bool getReadings(ReadingsRecord& readings)
{
    if (linkState.demoMode)
        return demoGetReadings(linkState.demoReadingsFile, readings);
    return getTransaction(CMD_GET_READINGS, [&] {
        // Decoded into a copy so that a failed read never mixes two readings.
        ReadingsRecord copy = readings;
        if (!xferReadingsFrame(receiveCodec, copy))
            return false;
        readings = copy;
        return true;
    });
}

bool getReadingsSpectrum(ReadingsRecord& readings)
{
    if (linkState.demoMode)
        return demoGetReadings(linkState.demoReadingsFile, readings);
    return getTransaction(CMD_GET_SPECTRUM, [&] {
        ReadingsRecord local{};
        if (!xferReadingsSpectrumFrame(receiveCodec, local))
            return false;
        readings = local;
        return true;
    });
}

bool getErrorLog(ErrorLogRecord& log)
{
    if (linkState.demoMode)
        return true;
    return getTransaction(CMD_GET_ERRLOG, [&] { return xferErrorLogFrame(receiveCodec, log); });
}

bool setInstrumentTime(const std::uint32_t& time)
{
    if (linkState.demoMode)
        return true;
    std::uint32_t copy = time;
    return commandTransaction(CMD_TIME, [&] { xferTimeFrame(sendCodec, copy); });
}

bool getInstrumentTime(std::uint32_t& time)
{
    if (linkState.demoMode) {
        time = DEMO_INSTRUMENT_TIME;
        return true;
    }
    return getTransaction(CMD_GET_TIME, [&] { return xferTimeFrame(receiveCodec, time); });
}

bool putCalibration(const CalibrationRequest& request)
{
    if (linkState.demoMode)
        return true;
    CalibrationRequest copy = request;
    return commandTransaction(CMD_CALIBRATE, [&] { xferCalibrationFrame(sendCodec, copy); });
}

bool recordBackground()
{
    if (linkState.demoMode)
        return true;
    return commandTransaction(CMD_RECORD_BACKGR, [] { sendRequest(CMD_RECORD_BACKGR); }, 60);
}

bool getBackground(float backgr[SPECTRUM_POINTS])
{
    if (linkState.demoMode)
        return demoGetBackground(linkState.demoReadingsFile, linkState.backgroundRecord, backgr);
    const bool ok = getTransaction(CMD_GET_BACKGR,
                                   [] { return xferBackgroundFrame(receiveCodec, linkState.backgroundRecord.spectrum); });
    if (ok)
        copyBackgroundOut(linkState.backgroundRecord, backgr);
    return ok;
}

bool putBackground(const float backgr[SPECTRUM_POINTS])
{
    if (linkState.demoMode)
        return true;
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        linkState.backgroundRecord.spectrum[i].backgr = backgr[i];
    return groupWrite(
        CMD_BACKGR, [] { xferBackgroundFrame(sendCodec, linkState.backgroundRecord.spectrum); }, true);
}

bool rewindSyslog(int lines)
{
    if (linkState.demoMode)
        return true;
    return commandTransaction(CMD_REWIND_SYSLOG, [&] { sendIntFrame(CMD_REWIND_SYSLOG, lines); });
}

bool collectAdStatistics(int samples)
{
    if (linkState.demoMode)
        return true;
    return commandTransaction(CMD_AD_STATISTICS, [&] { sendIntFrame(CMD_AD_STATISTICS, samples); }, 60);
}

bool getInputsOutputs(InputsOutputs& io)
{
    if (linkState.demoMode)
        return true;
    return getTransaction(CMD_GET_IO, [&] { return xferInputsOutputsFrame(receiveCodec, io); });
}

bool putInputsOutputs(const InputsOutputs& io)
{
    if (linkState.demoMode)
        return true;
    InputsOutputs copy = io;
    return commandTransaction(CMD_IO, [&] { xferInputsOutputsFrame(sendCodec, copy); });
}

bool switchLaser(bool on)
{
    if (linkState.demoMode)
        return true;
    const int code = on ? CMD_LASER_ON : CMD_LASER_OFF;
    return commandTransaction(code, [&] { sendRequest(code); }, 180);
}

bool getLaserStatus(LaserStatus& status)
{
    if (linkState.demoMode)
        return true;
    return getTransaction(CMD_GET_LASERSTATUS, [&] { return xferLaserStatusFrame(receiveCodec, status); });
}

bool setMeasureMode(const MeasureModeRecord& mode)
{
    if (linkState.demoMode)
        return true;
    MeasureModeRecord copy = mode;
    return commandTransaction(CMD_MEASURE_MODE, [&] { xferMeasureModeFrame(sendCodec, copy); });
}

bool readSyslogBlock(std::FILE* file, int& count)
{
    count = 0;
    if (linkState.demoMode)
        return true;
    TcomIO transaction(CMD_GET_SYSLOG);
    if (transaction.Wait(linkTimings.queueWaitMs))
        return false;
    // Any road out but the block's end line is a failed exchange.
    transaction.failed = true;
    sendRequest(CMD_GET_SYSLOG);
    if (peekAck(nullptr) != AckPeek::Other)
        return false;
    codecState.currentCodec = &receiveCodec;
    if (!receiveCodec.begin(CMD_SYSLOG))
        return false;
    for (int n = 0; n < SYSLOG_MAX_LINES; ++n) {
        const std::uint16_t crcBefore = codecState.rxCRC;
        char line[SYSLOG_LINE_MAX + 1] = "";
        if (!receiveCodec.stringValue(line, SYSLOG_LINE_MAX))
            return false;
        int checksum = 0;
        switch (parseTrailer(line, &checksum)) {
        case 0:
            if (std::fprintf(file, "%s\n", line) < 0)
                return false;
            ++count;
            break;
        case 1:
            transaction.failed = false;
            return true;
        case 2:
            return false;
        default:
            transaction.failed = checksum != crcBefore;
            return !transaction.failed;
        }
    }
    return false;
}

SyslogSave saveSyslog(const std::string& path)
{
    filetext::AppendFile file(path);
    if (!file.isOpen())
        return {SyslogSave::End::NotOpened, 0};
    SyslogSave save;
    int taken = 0;  // every line the analyser handed over, a failed block's too
    for (bool first = true;; first = false) {
        int count = 0;
        bool ok = false;
        try {
            ok = readSyslogBlock(file.get(), count);
        } catch (const platform::SocketError&) {
            // The link has said so already; what came stays in the file.
            ok = false;
        }
        taken += count;
        if (!ok) {
            save.end = first ? SyslogSave::End::FirstFailed : SyslogSave::End::LaterFailed;
            break;
        }
        save.lines += count;
        // A block of 10 lines or fewer is the analyser's last.
        if (count <= 10)
            break;
    }
    if (!file.close())
        return {SyslogSave::End::NotWritten, taken};
    return save;
}

int readAllVariables(InstrumentVars& vars)
{
    if (linkState.demoMode)
        return demoReadAllVariables(linkState.demoSettingsFile, linkState.demoReadingsFile, vars);

    TcomIO transaction(901);
    if (transaction.Wait(linkTimings.queueWaitMs))
        return READ_ALL_QUEUE_TIMEOUT;

    sendRequest(CMD_GET_INFO);
    if (!xferInfoFrame(receiveCodec, vars.info)) {
        transaction.failed = true;
        return READ_ALL_NO_INFO;
    }
    if (!firmwareCompatible(vars.info))
        return READ_ALL_INCOMPATIBLE;

    int bits = 0;
    // The groups were asked for together: after a head that heard nothing in
    // its whole wait, none of the others is coming either.
    bool silent = false;
    const auto take = [&](int bit, const auto& xfer) {
        if (!silent && xfer())
            return;
        bits |= bit;
        silent = silent || lastHeadSilent();
    };
    // Back to back, so that the analyser can answer without waiting for us.
    sendRequest(CMD_GET_SETTINGS);
    sendRequest(CMD_GET_GUARD);
    sendRequest(CMD_GET_CONFIG);
    sendRequest(CMD_GET_BACKGR);
    take(READ_ALL_SETTINGS, [&] { return xferSettingsFrame(receiveCodec, vars.settings); });
    take(READ_ALL_GUARD, [&] { return xferGuardFrame(receiveCodec, vars.guard); });
    take(READ_ALL_CONFIG, [&] { return xferConfigFrame(receiveCodec, vars.config); });
    take(READ_ALL_BACKGROUND, [&] { return xferBackgroundFrame(receiveCodec, vars.readings.spectrum); });
    copyBackgroundOut(vars.readings, vars.backgr);

    const int lines = lineCount(vars.settings);
    for (int i = 0; i < lines && !silent; ++i)
        sendRequest(CMD_GET_GASLINE0 + 2 * i);
    for (int i = 0; i < lines; ++i)
        take(READ_ALL_GASLINE0 << i, [&] { return xferGaslineFrame(receiveCodec, vars.gasline[i], CMD_GASLINE0 + 2 * i); });
    transaction.failed = bits != 0;
    return bits;
}

int detectComSpeed(std::uint8_t index, int tries)
{
    TcomIO transaction(902);
    if (transaction.Wait(linkTimings.speedQueueWaitMs))
        return -2;
    const int n = tries < 1 ? 2 : std::min(tries, COM_RATE_COUNT);
    int r = 0;
    bool answered = false;
    for (int attempt = 0; attempt < n && !answered; ++attempt) {
        // An index left by a longer detection may lie beyond this one's range.
        if (linkState.comBaudIndex < 0 || linkState.comBaudIndex >= COM_RATE_COUNT)
            linkState.comBaudIndex = 0;
        r = openComPort(index, comRates[linkState.comBaudIndex]);
        if (r > 0) {
            sendRequest(CMD_GET_TIME);
            std::uint32_t time = 0;
            if (waitForReply(linkTimings.speedProbeMs) && xferTimeFrame(receiveCodec, time)) {
                answered = true;
                break;
            }
        }
        if (++linkState.comBaudIndex >= n)
            linkState.comBaudIndex = 0;
    }
    if (r <= 0)
        return r;
    return answered ? 1 : 0;
}

int setComSpeed(int k)
{
    if (linkState.demoMode)
        return 1;
    TcomIO transaction(CMD_COM_SPEED);
    int bits = 0;
    if (k < 0 || k > 6)
        bits |= COM_SPEED_BAD_INDEX;
    if (linkState.linkMode != LinkMode::Serial)
        bits |= COM_SPEED_NOT_SERIAL;
    if (bits)
        return bits;
    if (transaction.Wait(linkTimings.queueWaitMs))
        return COM_SPEED_QUEUE_TIMEOUT;
    codecState.currentCodec = &sendCodec;
    std::int32_t zero = 0;
    std::int32_t speed = k;
    sendCodec.begin(CMD_COM_SPEED);
    sendCodec.intValue(zero);
    sendCodec.intValue(speed);
    sendCodec.intValue(zero);
    sendCodec.end();
    int status = ACK_NONE;
    readAck(&status);
    if (status != 0) {
        transaction.failed = true;
        return status;
    }
    return openComPort(static_cast<std::uint8_t>(linkState.comIndex), k * 9600) == 1 ? 0 : COM_SPEED_REOPEN_FAILED;
}
