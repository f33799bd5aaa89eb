/*
 * Turns edit-field text into numbers by passing it to the number_scan parsers, with the empty text
 * caught first. The range and unsigned long variants go through assignInt and assignUnsigned, so
 * they share that rule.
 */
#include "assign.h"

#include <utility>

#include "data/number_scan.h"

void assignInt(int& out, std::string text)
{
    out = text.empty() ? 0 : parseInt32(text.c_str());
}

void assignIntInRange(int& out, std::string text, int lo, int hi)
{
    int value = 0;
    // Parsed into a local, so out is written once, already within the limits.
    assignInt(value, std::move(text));
    if (value < lo)
        value = lo;
    if (value > hi)
        value = hi;
    out = value;
}

void assignUnsigned(std::uint32_t& out, std::string text)
{
    out = text.empty() ? 0u : parseUInt32(text.c_str());
}

void assignULong(std::uint32_t& out, std::string text)
{
    assignUnsigned(out, std::move(text));
}

void assignFloat(float& out, std::string text)
{
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    out = text.empty() ? 0.0f : parseFloatText(text.c_str());
}
