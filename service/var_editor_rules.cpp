/*
 * Builds the refusal for an out-of-range whole number; both limits count as inside.
 */
#include "var_editor_rules.h"

#include <cstdio>

std::string rangeRefusal(int value, int lo, int hi, const char* name)
{
    if (value >= lo && value <= hi)
        return {};
    char text[128];
    std::snprintf(text, sizeof text, "'%s' must be in the range [%d-%d]", name, lo, hi);
    return text;
}
