// The analyser's variable image and the records of single transactions.
// Field order is declaration order; the wire order of each record is fixed by
// its serialiser in link/protocol.cpp.
#pragma once

#include <cstdint>

using byte = std::uint8_t;

struct IPVars {
    char address[16 + 1];
    char netmask[16 + 1];
    char gateway[16 + 1];
    char DHCPaddr[16 + 1];
    std::int32_t AOportNo;
    byte useDHCP;
};

struct InfoVars {
    std::uint32_t instSerNo;
    char passw[16 + 1];
    char laserID[32 + 1];
    char verName[32 + 1];
    char progVer[32 + 1];
    char calSign[16 + 1];
    std::uint32_t calTime;  // analyser time
    char modemStr[30 + 1];
    IPVars IP;
};

// Bits of GaslineVars::flags.
constexpr byte GASLINE_FLAG_LWIDTH_CORRECT = 0x01;
constexpr byte GASLINE_HSAT_SHIFT = 1;
constexpr byte GASLINE_HSAT_MASK = 0x06;

struct GaslineVars {
    std::int32_t lineNr;
    byte gasType;
    byte gasUnit;
    char concFmt[16 + 1];
    float gasAlarm1;
    float gasAt4mA;
    float gasAt20mA;
    byte minLinePos;
    byte maxLinePos;
    float refLinePosSet;
    float maxLinePosDev;
    float flangeConc;
    float rtConc;
    float calibrationConst;
    float ratioOffset;
    byte flags;
    float gasAlarm2;
    std::int32_t lineNrSpan;
    float compPar[24];
};

struct ConfigVars {
    float measureLength;
    float flangeLength;
    float flangeTemp;  // K
    float rtLength;
    float RUtempOffset;
    float TUtempOffset;
    float airPressOffset;
    float directRefLevel;
    float spanCheckLevel;
    float gasPressFixed;  // bar
    float gasPressAt4mA;
    float gasPressAt20mA;
    byte gasPressInMethod;
    float gasTempFixed;  // K
    float gasTempAt4mA;
    float gasTempAt20mA;
    byte gasTempInMethod;
    std::int32_t mainLoopAvgs;
    std::int32_t lwidthAvgs;
    std::int32_t mainLoopTempAvgs;
    std::int32_t lwidthAdaptive;
    std::int32_t extraInSelect;
    float extraInAt4mA;
    float extraInAt20mA;
    byte dryBasis;
    byte h2oInMethod;
    float h2oFixed;
    std::int32_t spareInt1;
    std::int32_t spareInt2;
    std::int32_t spareInt3;
    float airPressSensitCorr;
    float h2oCalcCorr;
    float spareFloat;
};

struct ModulationVars {
    float amplitude;
    float phase;
    std::int32_t cos0offset;
    std::int32_t sin0offset;
    float StepPerVcos;
    float StepPerVsin;
    float V0offset;
};

// Bits of SettingsVars::serviceFlags.
constexpr byte SERVICE_FLAG_INSTR_SERVICE_MODE = 0x01;
constexpr byte SERVICE_SYSLOG_LEVEL_SHIFT = 1;
constexpr byte SERVICE_SYSLOG_LEVEL_MASK = 0x06;
constexpr byte SERVICE_FLAG_PIEZO_TEST_DISABLED = 0x08;

struct SettingsVars {
    byte laserDC;
    byte reductionDC;
    byte darkDC;
    std::int32_t rampSlope;
    byte rampStep;
    std::uint32_t darkDelay;
    std::uint32_t rampDelay;
    ModulationVars modulation;
    byte servoNormal;
    byte servoZero;
    byte servoSpan;
    byte dualPath;
    byte airPressSensor;
    byte PLCoutError_mA;  // 0 none, 1 means 2.0 mA, else tenths of a mA
    byte setPLC2;
    byte setPLC3;
    std::int32_t gainMode;
    std::int32_t spanMode;
    std::int32_t trackMode;
    std::int32_t mainMode;
    std::int32_t ZURlinkFmt;
    std::int32_t rawAvgs;
    std::uint32_t timerCount;
    float Nhwhm;
    float foldFactor;
    std::int32_t foldOrder;
    std::int32_t dhSignCorrect;
    byte backgrCorrect;
    byte negativeConc;
    float laserTempSet;
    float serviceTempSet;
    float tempSetSlope;
    std::int32_t avLinePosCount;
    float peltPumpCorrect;
    byte serviceFlags;
    std::int32_t zeroMode;
    std::int32_t spareInt;
    float PLCoutLimit;
    float spareFloat;
};

struct GuardVars {
    float minLaserTemp;
    float maxLaserTemp;
    float minBoxTemp;
    float maxBoxTemp;
    float minSupplyVolt;
    byte maxLaserDC;
    float maxPeltPump;
    byte minDirect;
    float minTransmission;
    float lowSignalLevel;
    float lwThreshold;
    float spareFloat;
    std::int32_t spareInt;
};

struct SpectrumPoint {
    std::int32_t direct;
    float spare;
    float harm1F;
    float harm2F;
    float harm;
    float sum1F2F;
    float backgr;
};

constexpr int SPECTRUM_POINTS = 64;
constexpr int MAX_GAS_LINES = 3;

struct ReadingsRecord {
    std::int32_t rawCount;
    SpectrumPoint spectrum[SPECTRUM_POINTS];
    float peakSignal[MAX_GAS_LINES];
    float linePosition[MAX_GAS_LINES];
    float gasConcInst[MAX_GAS_LINES];
    float gasConcAvg[MAX_GAS_LINES];
    float gasConcVar[MAX_GAS_LINES];
    float lineWidth[MAX_GAS_LINES];
    float peakRatio[MAX_GAS_LINES];
    float correction[MAX_GAS_LINES];
    float spectralTempInst;
    float spectralTempAv;
    float spectralTempVar;
    std::int32_t maxDirect;
    std::int32_t darkDirect;
    float transmission;
    float gasTemperature;  // K
    float gasPressure;     // bar absolute
    float laserTemp;
    float laserTempErr;
    float peltierPump;
    float modAmpl;
    float ruTemp;
    float tuTemp;
    float airPressure;
    float inputExtra;
    float dryConversionFactor;
    float spareFloat;
    std::int32_t instrStatus;
    std::int32_t measureMode;
    std::uint32_t fullStatus;
};

struct InstrumentVars {
    InfoVars info;
    GaslineVars gasline[MAX_GAS_LINES];
    ConfigVars config;
    SettingsVars settings;
    GuardVars guard;
    float backgr[SPECTRUM_POINTS];
    ReadingsRecord readings;
};

constexpr int ERROR_KINDS = 29;

struct ErrorLogRecord {
    byte errorFlags[ERROR_KINDS];
    std::uint32_t onTime[ERROR_KINDS];
    std::uint32_t offTime[ERROR_KINDS];
};

struct CalibrationRequest {
    byte global;
    byte choice[MAX_GAS_LINES];  // 0 no, 1 yes, 2 adjust
    float trueValue[MAX_GAS_LINES];
};

struct InputsOutputs {
    std::int32_t cmd;
    std::int32_t intData[4];
    float floatData[4];
};

struct MeasureModeRecord {
    float params[3];
    std::int32_t mode;  // 0 Normal, 1 Zero, 2 Span, 3 Maintenance
};

struct LaserStatus {
    std::int32_t state;
    std::uint32_t spareULong;
    std::int32_t spareInt;
};

// The live image (starts zeroed) and the demo loaders' image.
extern InstrumentVars instrumentVars;
extern InstrumentVars demoVars;

// Number of gas lines in use for settings.mainMode; throws std::runtime_error
// "Invalid mainMode: <n>" outside 0..7.
int lineCount(const SettingsVars& settings);

// Failure bits of a whole read of the image (readAllVariables); 0 means all
// of it was read.
constexpr int READ_ALL_INCOMPATIBLE = 0x1;  // firmware the program cannot serve; nothing more is read
constexpr int READ_ALL_NO_INFO = 0x2;       // the info group did not arrive; nothing more is read
constexpr int READ_ALL_SETTINGS = 0x4;
constexpr int READ_ALL_GUARD = 0x8;
constexpr int READ_ALL_CONFIG = 0x10;
constexpr int READ_ALL_BACKGROUND = 0x20;
constexpr int READ_ALL_GASLINE0 = 0x40;  // shifted left by the gas line: 0x40, 0x80, 0x100
constexpr int READ_ALL_QUEUE_TIMEOUT = 0x200;
// Demo mode: the settings file gave no line; the readings file's result
// (1 missing, 2 empty or incomplete) shifted left by READ_ALL_DEMO_READINGS_SHIFT.
constexpr int READ_ALL_DEMO_SETTINGS = 0x400;
constexpr int READ_ALL_DEMO_READINGS_SHIFT = 11;
