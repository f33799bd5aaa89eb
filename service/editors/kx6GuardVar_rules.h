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

// Reads the fields in their order (a text still as filled in keeps the
// image's value) and checks them; returns the first refusal, empty when every
// value passed. Stores all or, after a refusal, nothing. The settings and gas
// lines are those of the image, as last loaded.
std::string applyGuardFields(const GuardFields& now, const GuardFields& filled, const SettingsVars& settings,
                             const GaslineVars* gasline, GuardVars& guard);
