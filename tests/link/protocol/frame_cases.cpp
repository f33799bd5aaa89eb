/*
 * Builds the table of frame cases that the frame tests run over. Each entry joins a frame code to
 * a way of filling a sample record, the product's transfer function and the fake's conversion to
 * and from field lines. The typed template keeps the record type to itself, so a test picks a case
 * by code and handles only seeds, field lines and outcomes. Receiving and sending go through the
 * shared receiveCodec, sendCodec and linkState, so a test must prepare the ring or the link before
 * it calls a case.
 */
#include "frame_cases.h"

#include <clocale>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "link/input_ring.h"

using fakeframes::Lines;

namespace {

// The bare array is wrapped in a struct because sample() returns its record by value, which C++
// does not allow for an array.
struct BackgroundValues {
    SpectrumPoint spectrum[SPECTRUM_POINTS];
};

// Record must be plain data: it is zeroed with memset and compared with memcmp, which would break
// a type that owns memory or has virtual methods.
template <class Record>
class TypedFrameCase : public FrameCase {
public:
    std::function<bool(const FrameCodec&, Record&)> product;
    std::function<Lines(const Record&)> fakeEncode;
    std::function<std::string(const Lines&, Record&)> fakeDecode;
    std::function<void(Record&, int)> fill;

    // Zeroing comes before fill, so a field that fill leaves alone is 0 rather than indeterminate,
    // and one seed gives the same field lines at every call.
    Record sample(int seed) const
    {
        Record r;
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        fill(r, seed);
        return r;
    }

    Lines sampleLines(int seed) const override { return fakeEncode(sample(seed)); }

    // The snapshot is taken before the transfer and compared byte by byte, so it also notices a
    // change in a field that the fake's text does not carry. The record is encoded after a failure
    // too, which lets a test see how far a partly received frame got.
    ReceiveOutcome receive(int startSeed) const override
    {
        Record r = sample(startSeed);
        unsigned char before[sizeof(Record)];
        std::memcpy(before, static_cast<const void*>(&r), sizeof r);
        ReceiveOutcome outcome;
        outcome.ok = product(receiveCodec, r);
        outcome.untouched = std::memcmp(before, static_cast<const void*>(&r), sizeof r) == 0;
        outcome.after = fakeEncode(r);
        outcome.savedPositions = linkState.com.savedCount;
        return outcome;
    }

    // The transfer's result is dropped, so a test has to judge a send by the lines that arrive at
    // the other end.
    void send(int seed) const override
    {
        Record r = sample(seed);
        product(sendCodec, r);
    }

    // asFake is written only when decoding succeeds; after an error it keeps what the caller had
    // in it.
    std::string decodeSent(const Lines& sent, Lines& asFake) const override
    {
        Record r = sample(0);
        const std::string why = fakeDecode(sent, r);
        if (why.empty())
            asFake = fakeEncode(r);
        return why;
    }
};

template <class Record>
std::shared_ptr<TypedFrameCase<Record>> make(const char* name, int code, std::size_t lines, bool copyRule)
{
    auto c = std::make_shared<TypedFrameCase<Record>>();
    c->name = name;
    c->code = code;
    c->lines = lines;
    c->copyRule = copyRule;
    // A record type without a one-argument encode still compiles here, but both functions stay
    // empty. The caller then has to set them, since calling an empty std::function throws
    // std::bad_function_call.
    if constexpr (requires(Record& r) { fakeframes::encode(r); }) {
        c->fakeEncode = [](const Record& r) { return fakeframes::encode(r); };
        c->fakeDecode = [](const Lines& l, Record& r) { return fakeframes::decode(l, r); };
    }
    c->fill = [](Record& r, int seed) { fakeframes::fillSample(r, seed); };
    return c;
}

// The order of the pushes is the order of allFrameCodes(), and so of the tests made from it. The
// line count covers field lines only, without the mark, the code and the trailer.
std::vector<std::shared_ptr<FrameCase>> buildCases()
{
    std::vector<std::shared_ptr<FrameCase>> cases;

    auto calibration = make<CalibrationRequest>("Calibration", 19, 7, true);
    calibration->product = xferCalibrationFrame;
    cases.push_back(calibration);

    // copyRule is false here because a failed receive leaves the lines read so far in the caller's
    // record instead of keeping the old one.
    auto errorLog = make<ErrorLogRecord>("ErrorLog", 23, 87, false);
    errorLog->product = xferErrorLogFrame;
    cases.push_back(errorLog);

    auto guard = make<GuardVars>("Guard", 25, 13, true);
    guard->product = xferGuardFrame;
    cases.push_back(guard);

    auto info = make<InfoVars>("Info", 29, 14, true);
    info->product = xferInfoFrame;
    cases.push_back(info);

    auto readings = make<ReadingsRecord>("Readings", 31, 46, false);
    readings->product = xferReadingsFrame;
    readings->fakeEncode = [](const ReadingsRecord& r) { return fakeframes::encodeReadings(r, false); };
    readings->fakeDecode = [](const Lines& l, ReadingsRecord& r) { return fakeframes::decodeReadings(l, r, false); };
    cases.push_back(readings);

    // Shares its record type with the case above. The flag passed to the fake selects the longer
    // form, 430 lines against 46.
    auto spectrum = make<ReadingsRecord>("ReadingsSpectrum", 33, 430, false);
    spectrum->product = xferReadingsSpectrumFrame;
    spectrum->fakeEncode = [](const ReadingsRecord& r) { return fakeframes::encodeReadings(r, true); };
    spectrum->fakeDecode = [](const Lines& l, ReadingsRecord& r) { return fakeframes::decodeReadings(l, r, true); };
    cases.push_back(spectrum);

    auto settings = make<SettingsVars>("Settings", 35, 45, true);
    settings->product = xferSettingsFrame;
    cases.push_back(settings);

    auto config = make<ConfigVars>("Config", 37, 33, true);
    config->product = xferConfigFrame;
    cases.push_back(config);

    // Filled in by hand rather than through make, as the fake's functions for this value have
    // names of their own. copyRule keeps its default, true.
    auto time = std::make_shared<TypedFrameCase<std::uint32_t>>();
    time->name = "Time";
    time->code = 39;
    time->lines = 1;
    time->product = xferTimeFrame;
    time->fakeEncode = [](const std::uint32_t& t) { return fakeframes::encodeTime(t); };
    time->fakeDecode = [](const Lines& l, std::uint32_t& t) { return fakeframes::decodeTime(l, t); };
    // The sum wraps modulo 2^32. Seed 1 gives 2485784400, above the signed 32-bit range, and seed
    // 2 gives 4485784400 - 4294967296 = 190817104.
    time->fill = [](std::uint32_t& t, int seed) { t = 485784400u + static_cast<std::uint32_t>(seed) * 2000000000u; };
    cases.push_back(time);

    auto background = std::make_shared<TypedFrameCase<BackgroundValues>>();
    background->name = "Background";
    background->code = 41;
    background->lines = 64;
    background->copyRule = false;
    background->product = [](const FrameCodec& codec, BackgroundValues& b) {
        return xferBackgroundFrame(codec, b.spectrum);
    };
    background->fakeEncode = [](const BackgroundValues& b) { return fakeframes::encodeBackground(b.spectrum); };
    background->fakeDecode = [](const Lines& l, BackgroundValues& b) {
        return fakeframes::decodeBackground(l, b.spectrum);
    };
    background->fill = [](BackgroundValues& b, int seed) { fakeframes::fillSampleBackground(b.spectrum, seed); };
    cases.push_back(background);

    for (int line = 0; line < MAX_GAS_LINES; ++line) {
        static const char* const names[] = {"Gasline0", "Gasline1", "Gasline2"};
        const int code = 43 + 2 * line;
        auto gasline = make<GaslineVars>(names[line], code, 42, true);
        // The code is captured by value because the function outlives this pass of the loop.
        gasline->product = [code](const FrameCodec& codec, GaslineVars& g) {
            return xferGaslineFrame(codec, g, code);
        };
        cases.push_back(gasline);
    }

    auto laser = make<LaserStatus>("LaserStatus", 53, 3, true);
    laser->product = xferLaserStatusFrame;
    cases.push_back(laser);

    auto io = make<InputsOutputs>("InputsOutputs", 67, 9, true);
    io->product = xferInputsOutputsFrame;
    cases.push_back(io);

    auto mode = make<MeasureModeRecord>("MeasureMode", 69, 4, true);
    mode->product = xferMeasureModeFrame;
    cases.push_back(mode);

    return cases;
}

}  // namespace

// Built on the first call and kept until the program ends, so references returned by frameCase()
// stay valid throughout the tests.
const std::vector<std::shared_ptr<FrameCase>>& frameCases()
{
    static const auto cases = buildCases();
    return cases;
}

// The first match wins, so two cases must not share a code. An unknown code throws instead of
// returning a null that each caller would have to check.
const FrameCase& frameCase(int code)
{
    for (const auto& c : frameCases())
        if (c->code == code)
            return *c;
    throw std::invalid_argument("no frame case for code " + std::to_string(code));
}

// The former name is copied into a string at once, because a later setlocale call may overwrite
// the buffer it returned. If the wanted locale is missing, setlocale returns null and changes
// nothing, and active_ stays false.
ScopedLocale::ScopedLocale(const char* name)
{
    if (const char* current = std::setlocale(LC_ALL, nullptr))
        previous_ = current;
    active_ = std::setlocale(LC_ALL, name) != nullptr;
}

// previous_ is empty only when the constructor could not read the former locale; there is then
// nothing to restore.
ScopedLocale::~ScopedLocale()
{
    if (!previous_.empty())
        std::setlocale(LC_ALL, previous_.c_str());
}

std::string missingLocaleText(const char* name)
{
    return std::string("locale ") + name + " is not installed; scripts/setup.sh generates it (package locales)";
}

std::vector<int> allFrameCodes()
{
    std::vector<int> codes;
    for (const auto& c : frameCases())
        codes.push_back(c->code);
    return codes;
}

// GoogleTest wants letters, digits and underscores in parameter names, so the locale's own name,
// with its dot and hyphen, cannot be used.
std::string localeName(const ::testing::TestParamInfo<const char*>& info)
{
    return std::strcmp(info.param, "C") == 0 ? "C" : "DecimalComma";
}

// Code 25 under the C locale gives "Guard_C". The case name keeps the results unique across codes.
std::string frameLocaleName(const ::testing::TestParamInfo<std::tuple<int, const char*>>& info)
{
    return frameCase(std::get<0>(info.param)).name +
           (std::strcmp(std::get<1>(info.param), "C") == 0 ? "_C" : "_DecimalComma");
}
