#include "var_editor_rules.h"

#include <cstdio>

#include "data/assign.h"

int intOf(const std::string& text)
{
    int value = 0;
    assignInt(value, text);
    return value;
}

float floatOf(const std::string& text)
{
    float value = 0;
    assignFloat(value, text);
    return value;
}

std::string rangeRefusal(int value, int lo, int hi, const char* name)
{
    if (value >= lo && value <= hi)
        return {};
    char text[128];
    std::snprintf(text, sizeof text, "'%s' must be in the range [%d-%d]", name, lo, hi);
    return text;
}
