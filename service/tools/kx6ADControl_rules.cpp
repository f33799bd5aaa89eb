#include "kx6ADControl_rules.h"

#include <cstdio>

std::string loopCurrentText(int position)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", position * 0.1);
    return text;
}

InputsOutputs currentLoopRecord(const std::array<int, LOOP_OUTPUTS>& positions)
{
    InputsOutputs record{};
    record.cmd = 3;
    for (int i = 0; i < LOOP_OUTPUTS; ++i)
        record.floatData[i] = static_cast<float>(positions[i] * 0.1);
    return record;
}

std::int32_t relayBits(const std::array<bool, RELAY_OUTPUTS>& checked)
{
    std::int32_t bits = 0;
    for (int bit = 0; bit < RELAY_OUTPUTS; ++bit)
        if (checked[bit])
            bits |= 1 << bit;
    return bits;
}

InputsOutputs relayRecord(std::int32_t bits)
{
    InputsOutputs record{};
    record.cmd = 5;
    record.intData[0] = bits;
    return record;
}

std::string inputCurrentText(double mA)
{
    char text[64];
    std::snprintf(text, sizeof text, "%5.2lf", mA);
    return text;
}

std::optional<std::string> outputsStatus(const std::vector<OutputWrite>& writes)
{
    if (writes.empty())
        return std::nullopt;
    std::string status;
    for (const OutputWrite& write : writes) {
        if (write.ok)
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "Failed to set outputs %04X", static_cast<unsigned>(write.error));
        status = text;
    }
    return status;
}
