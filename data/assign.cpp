#include "assign.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "data/c_locale.h"

namespace {

// Leading white space and an optional sign; *negative tells which.
const char* skipToNumber(const char* p, bool& negative)
{
    while (isSpaceC(*p))
        ++p;
    negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    return p;
}

// The decimal digits at p; saturated is set when they exceed limit.
std::uint64_t readDigits(const char* p, std::uint64_t limit, bool& saturated)
{
    std::uint64_t value = 0;
    saturated = false;
    for (; isDigitC(*p); ++p) {
        if (saturated)
            continue;
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        if (value > limit)
            saturated = true;
    }
    return value;
}

std::int32_t toInt32(const std::string& text)
{
    bool negative = false;
    const char* p = skipToNumber(text.c_str(), negative);
    bool saturated = false;
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    const std::uint64_t magnitude = readDigits(p, limit, saturated);
    if (saturated)
        return negative ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

std::uint32_t toUInt32(const std::string& text)
{
    bool negative = false;
    const char* p = skipToNumber(text.c_str(), negative);
    bool saturated = false;
    const std::uint64_t magnitude = readDigits(p, 4294967295ull, saturated);
    if (saturated)
        return 4294967295u;
    const std::uint32_t value = static_cast<std::uint32_t>(magnitude);
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

}  // namespace

void assignInt(int& out, std::string text)
{
    out = text.empty() ? 0 : toInt32(text);
}

void assignIntInRange(int& out, std::string text, int lo, int hi)
{
    int value = 0;
    assignInt(value, std::move(text));
    if (value < lo)
        value = lo;
    if (value > hi)
        value = hi;
    out = value;
}

void assignUnsigned(std::uint32_t& out, std::string text)
{
    out = text.empty() ? 0u : toUInt32(text);
}

void assignULong(std::uint32_t& out, std::string text)
{
    assignUnsigned(out, std::move(text));
}

void assignFloat(float& out, std::string text)
{
    if (text.empty()) {
        out = 0;
        return;
    }
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    const double value = strtod_l(text.c_str(), nullptr, cLocale());
    if (std::isnan(value))
        out = static_cast<float>(value);
    else if (std::fabs(value) > std::numeric_limits<float>::max())
        out = value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    else
        out = static_cast<float>(value);
}
