// Demo mode's stand-in for the analyser: a settings file answers the group
// requests and a readings file the readings requests.
#pragma once

#include <cstdint>
#include <string>

#include "data/instrument_vars.h"

// The analyser clock in demo mode: 1995-05-24 12:06:40.
constexpr std::uint32_t DEMO_INSTRUMENT_TIME = 485784400u;

// Loads a demo settings file into vars and returns the lines accepted, as
// loadSettingsFile does. A file with a main mode no analyser has is refused
// with lineCount's std::runtime_error ("Invalid mainMode: 99"); vars keep what
// they held.
int loadDemoSettings(const std::string& path, InstrumentVars& vars);

// Group loaders: the caller's record goes into its place in demoVars, the
// whole settings file is applied to demoVars, and when it accepted a line the
// place is copied back. False (record unchanged) when the file is missing or
// holds no acceptable line or is refused by loadDemoSettings; demoGetGasline also for a lineNr outside 0..2,
// without reading the file.
bool demoGetSettings(const std::string& path, SettingsVars& settings);
bool demoGetGuard(const std::string& path, GuardVars& guard);
bool demoGetConfig(const std::string& path, ConfigVars& config);
bool demoGetInfo(const std::string& path, InfoVars& info);
bool demoGetGasline(const std::string& path, GaslineVars& gasline);

// getReadings and getReadingsSpectrum: the readings file into record, true
// when it was complete; record holds what was parsed in every case.
bool demoGetReadings(const std::string& path, ReadingsRecord& record);

// getBackground: the readings file into record (the request layer's
// background record); when complete, its background column into backgr and true.
bool demoGetBackground(const std::string& path, ReadingsRecord& record, float backgr[SPECTRUM_POINTS]);

// readAllVariables: 0x400 when the settings file gave no line, plus the
// readings file's result shifted left by 11 (0x800 missing, 0x1000 empty or
// incomplete); the background values always come from the readings record.
int demoReadAllVariables(const std::string& settingsPath, const std::string& readingsPath, InstrumentVars& vars);
