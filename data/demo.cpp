/*
 * Answers analyser requests from files. The group loaders share loadGroup, which works through the
 * global demoVars and loadDemoSettings; the readings loaders fill the caller's record directly.
 * Only the whole-set read goes to loadSettingsFile without the main mode check.
 */
#include "demo.h"

#include "data/readings_file.h"
#include "data/settings_file.h"

#include <memory>
#include <stdexcept>

int loadDemoSettings(const std::string& path, InstrumentVars& vars)
{
    auto loaded = std::make_unique<InstrumentVars>(vars);
    const int accepted = loadSettingsFile(path, *loaded);
    // Called only for its exception: a refused main mode throws here, before the copy back, so
    // vars stay as they were.
    lineCount(loaded->settings);
    vars = *loaded;
    return accepted;
}

namespace {

template <typename Group>
bool loadGroup(const std::string& path, Group& caller, Group& place)
{
    // place refers into demoVars, so the load below changes it. Storing the caller's record first
    // keeps its values for fields the file does not set.
    place = caller;
    try {
        if (loadDemoSettings(path, demoVars) <= 0)
            return false;
    } catch (const std::runtime_error&) {
        return false;
    }
    caller = place;
    return true;
}

void copyBackground(const ReadingsRecord& record, float backgr[SPECTRUM_POINTS])
{
    for (int k = 0; k < SPECTRUM_POINTS; ++k)
        backgr[k] = record.spectrum[k].backgr;
}

}  // namespace

bool demoGetSettings(const std::string& path, SettingsVars& settings)
{
    return loadGroup(path, settings, demoVars.settings);
}

bool demoGetGuard(const std::string& path, GuardVars& guard)
{
    return loadGroup(path, guard, demoVars.guard);
}

bool demoGetConfig(const std::string& path, ConfigVars& config)
{
    return loadGroup(path, config, demoVars.config);
}

bool demoGetInfo(const std::string& path, InfoVars& info)
{
    return loadGroup(path, info, demoVars.info);
}

bool demoGetGasline(const std::string& path, GaslineVars& gasline)
{
    // Checked before lineNr is used as the index into demoVars.gasline.
    if (gasline.lineNr < 0 || gasline.lineNr >= MAX_GAS_LINES)
        return false;
    return loadGroup(path, gasline, demoVars.gasline[gasline.lineNr]);
}

bool demoGetReadings(const std::string& path, ReadingsRecord& record)
{
    return loadReadingsFile(path, record) == 0;
}

bool demoGetBackground(const std::string& path, ReadingsRecord& record, float backgr[SPECTRUM_POINTS])
{
    if (loadReadingsFile(path, record) != 0)
        return false;
    copyBackground(record, backgr);
    return true;
}

int demoReadAllVariables(const std::string& settingsPath, const std::string& readingsPath, InstrumentVars& vars)
{
    const int accepted = loadSettingsFile(settingsPath, vars);
    const int readings = loadReadingsFile(readingsPath, vars.readings);
    copyBackground(vars.readings, vars.backgr);
    // Both results fit in one number: no settings line and a readings result of 1 give 0x400 | (1
    // << 11) = 0xC00.
    return (accepted <= 0 ? READ_ALL_DEMO_SETTINGS : 0) | (readings << READ_ALL_DEMO_READINGS_SHIFT);
}
