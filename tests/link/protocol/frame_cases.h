// Every data frame code with its record, the product's wrapper and the fake's
// mapping, behind one interface, so that the frame tests run as tables.
#pragma once

#include <gtest/gtest.h>

#include <tuple>

#include <memory>
#include <string>
#include <vector>

#include "link/protocol.h"
#include "tests/support/fake_frames.h"

struct ReceiveOutcome {
    bool ok = false;
    bool untouched = false;     // every byte of the record as before
    fakeframes::Lines after;    // the record's wire fields afterwards, in the fake's text
    int savedPositions = 0;     // left on the ring's stack (must be 0)
};

class FrameCase {
public:
    virtual ~FrameCase() = default;

    std::string name;
    int code = 0;
    std::size_t lines = 0;
    bool copyRule = true;

    // The fake's field lines of a sample record.
    virtual fakeframes::Lines sampleLines(int seed) const = 0;
    // Feeds nothing: the product's receiving wrapper reads what the ring holds
    // into a record that starts as sample `startSeed`.
    virtual ReceiveOutcome receive(int startSeed) const = 0;
    // The product's sending wrapper writes sample `seed` (needs an open link).
    virtual void send(int seed) const = 0;
    // The fake's strict decoding of sent field lines, given back in the fake's
    // own text; "" or what was wrong.
    virtual std::string decodeSent(const fakeframes::Lines& sent, fakeframes::Lines& asFake) const = 0;
};

const std::vector<std::shared_ptr<FrameCase>>& frameCases();
const FrameCase& frameCase(int code);

// Sets LC_ALL for the life of the object and restores the former locale.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// The locales the codec tests run under: the C locale and a decimal-comma one.
inline const char* const kDecimalCommaLocale = "de_DE.UTF-8";

// Why a test under a locale is skipped.
std::string missingLocaleText(const char* name);

// The code of every frame case, in table order.
std::vector<int> allFrameCodes();

// Test names: "C" or "DecimalComma"; a frame case's name with "_C" or "_DecimalComma".
std::string localeName(const ::testing::TestParamInfo<const char*>& info);
std::string frameLocaleName(const ::testing::TestParamInfo<std::tuple<int, const char*>>& info);
