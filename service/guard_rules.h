// The guard editor's rules, apart from its widgets: the image to the field
// texts, and the field texts back to the image or the first refusal.
#pragma once

#include <string>

#include "data/instrument_vars.h"

// The edit fields, top to bottom (Edit1 .. Edit11), as 8-bit texts.
struct GuardFields {
    std::string minLaserTemp, maxLaserTemp, minBoxTemp, maxBoxTemp, minSupplyVolt, maxPeltPump;
    std::string maxLaserDC, minDirect;
    std::string minTransmission, lowSignalLevel, lwThreshold;
};

GuardFields guardFields(const GuardVars& guard);

// Whether a gas line of the main mode measures its line width. A main mode
// the analyser should not hold has no gas lines.
bool lineWidthMeasured(const SettingsVars& settings, const GaslineVars* gasline);

// Reads the fields in their order and stores each value as soon as it has
// passed its checks; returns the first refusal (then the rest is left as it
// was), empty when every value was stored. The settings and gas lines are
// those of the image, as last loaded.
std::string applyGuardFields(const GuardFields& f, const SettingsVars& settings, const GaslineVars* gasline,
                             GuardVars& guard);
