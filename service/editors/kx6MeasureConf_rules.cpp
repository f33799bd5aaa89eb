/*
 * Turns the configuration image into the texts and list items of the editor and back, and holds
 * the rules for methods and values. The image keeps pressures in bar and temperatures in kelvin;
 * the selected unit matters only in the texts. configFields prints the image, and
 * applyConfigFields takes the edited texts back through storeAllOrNone, which keeps the image as
 * it was when a check refuses. Both use the same FloatField tables, so a plain number has one row
 * for both directions. refuseMethods stands apart: it corrects a choice of methods in place and
 * returns the messages to show.
 */
#include "kx6MeasureConf_rules.h"

#include <algorithm>

#include "service/editors/var_editor_rules.h"

namespace {

constexpr int GAS_H2O = 10;

// These are positions in INPUT_METHODS, EXTRA_INPUTS and H2O_METHODS, and the same numbers are
// stored in the image. Reordering one of those lists therefore means changing the constants with
// it.
constexpr int METHOD_INTERNAL = 2;
constexpr int METHOD_SPECTRAL = 3;
constexpr int EXTRA_NONE = 0;
constexpr int EXTRA_FLOW = 4;
constexpr int H2O_EXTRA = 1;
constexpr int H2O_MEASURED = 2;

// In % vol. and itself allowed; the refusal text in applyConfigFields spells out the number and
// has to follow a change.
constexpr float H2O_FIXED_MAX = 70;

// Only the array's length is used. With a list of 4 items, code 3 stays 3 and code 4 gives -1,
// which shows as no selection and which storeItem later skips, so a code unknown to the list
// survives an upload.
template <std::size_t N>
int itemOf(int code, const char* const (&)[N])
{
    return code >= 0 && code < static_cast<int>(N) ? code : -1;
}

// Plain numbers, shown in their format and read back as they are.
struct FloatField {
    std::string ConfigFields::*text;
    float ConfigVars::*value;
    const char* format;
};

// Those stored before the dry-basis and H2O checks, and those after them.
const FloatField EARLY_FLOATS[] = {
    {&ConfigFields::measureLength, &ConfigVars::measureLength, "%.4g"},
    {&ConfigFields::flangeLength, &ConfigVars::flangeLength, "%.4g"},
    {&ConfigFields::rtLength, &ConfigVars::rtLength, "%.4g"},
    {&ConfigFields::extraInAt4mA, &ConfigVars::extraInAt4mA, "%.3f"},
    {&ConfigFields::extraInAt20mA, &ConfigVars::extraInAt20mA, "%.3f"},
};
const FloatField LATE_FLOATS[] = {
    {&ConfigFields::h2oCalcCorr, &ConfigVars::h2oCalcCorr, "%.3f"},
    {&ConfigFields::directRefLevel, &ConfigVars::directRefLevel, "%.3f"},
    {&ConfigFields::spanCheckLevel, &ConfigVars::spanCheckLevel, "%.3f"},
    {&ConfigFields::RUtempOffset, &ConfigVars::RUtempOffset, "%.1f"},
    {&ConfigFields::TUtempOffset, &ConfigVars::TUtempOffset, "%.1f"},
    {&ConfigFields::airPressOffset, &ConfigVars::airPressOffset, "%.3f"},
    {&ConfigFields::airPressSensitCorr, &ConfigVars::airPressSensitCorr, "%.5f"},
};

template <std::size_t N>
void showFloats(const FloatField (&table)[N], const ConfigVars& c, ConfigFields& f)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format comes from the table, so the compiler cannot check it. A float passed this way
    // arrives as a double, so the table's formats must not carry the L that the long double values
    // elsewhere need.
    for (const FloatField& e : table)
        f.*e.text = printedText(e.format, c.*e.value);
#pragma GCC diagnostic pop
}

// Unedited text is not parsed, because printing drops digits: a stored 0.12345 shown as "0.123"
// stays 0.12345 until someone edits the field.
template <std::size_t N>
void storeFloats(const FloatField (&table)[N], const FieldEdits<ConfigFields>& e, ConfigVars& c)
{
    for (const FloatField& f : table)
        c.*f.value = e.take(f.text, c.*f.value, floatOf);
}

// A negative item means nothing was selected, and the field keeps its code.
template <typename Field>
void storeItem(Field& field, int item)
{
    if (item >= 0)
        field = static_cast<Field>(item);
}

// Four significant digits: 1.01325 bar shows as "1.013".
std::string pressureText(float bar, int unit)
{
    return printedText("%.4Lg", bar * barToUnitFactor(unit));
}

}  // namespace

// Only a negative code, the sign of an empty selection, is replaced; any other passes through
// unchecked.
int effectivePressureUnit(int selected)
{
    return selected < 0 ? UNIT_BAR : selected;
}

int effectiveTemperatureUnit(int selected)
{
    return selected < 0 ? UNIT_C : selected;
}

InputHalf pressureHalf(const ConfigVars& c, float currentBar, int unit)
{
    return {itemOf(c.gasPressInMethod, INPUT_METHODS), pressureText(currentBar, unit),
            pressureText(c.gasPressFixed, unit), pressureText(c.gasPressAt4mA, unit),
            pressureText(c.gasPressAt20mA, unit), unitToStr(unit)};
}

// The live reading gets four significant digits and the settings one decimal, so 293.15 K in C
// shows as "20" for the current value and "20.0" for a setting.
InputHalf temperatureHalf(const ConfigVars& c, float currentKelvin, int unit)
{
    auto shown = [unit](float kelvin) { return printedText("%.1Lf", kelvinToUnit(kelvin, unit)); };
    return {itemOf(c.gasTempInMethod, INPUT_METHODS), printedText("%.4Lg", kelvinToUnit(currentKelvin, unit)),
            shown(c.gasTempFixed), shown(c.gasTempAt4mA), shown(c.gasTempAt20mA), unitToStr(unit)};
}

std::string flangeTempText(const ConfigVars& c, int unit)
{
    return printedText("%.1Lf", kelvinToUnit(c.flangeTemp, unit));
}

std::string flangeTempCaption(int unit)
{
    return printedText("Gas temperature in flanges (%s)", unitToStr(unit));
}

ConfigFields configFields(const ConfigVars& c, const ReadingsRecord& readings, int pressureUnit, int temperatureUnit,
                          std::uint32_t clock)
{
    ConfigFields f;
    f.pressure = pressureHalf(c, readings.gasPressure, pressureUnit);
    f.temperature = temperatureHalf(c, readings.gasTemperature, temperatureUnit);
    showFloats(EARLY_FLOATS, c, f);
    showFloats(LATE_FLOATS, c, f);
    f.flangeTemp = flangeTempText(c, temperatureUnit);
    f.flangeTempCaption = flangeTempCaption(temperatureUnit);
    f.mainLoopAvgs = std::to_string(c.mainLoopAvgs);
    f.lwidthAvgs = std::to_string(c.lwidthAvgs);
    f.lwidthAdaptive = c.lwidthAdaptive != 0;
    f.mainLoopTempAvgs = std::to_string(c.mainLoopTempAvgs);
    f.clock = instrumentTimeToCivil(clock);

    f.extraInSelect = itemOf(c.extraInSelect, EXTRA_INPUTS);
    f.dryBasis = c.dryBasis != 0;
    f.h2oMethod = itemOf(c.h2oInMethod, H2O_METHODS);
    f.h2oFixed = printedText("%.3f", c.h2oFixed);
    return f;
}

// gasline must hold at least lineCount(settings) entries. A main mode outside 0 to 7 gives an
// empty list before lineCount is asked; refuseMethods then finds no H2O line, and
// applyConfigFields refuses dry basis.
std::vector<int> lineGases(const SettingsVars& settings, const GaslineVars* gasline)
{
    std::vector<int> gases;
    if (settings.mainMode < 0 || settings.mainMode > 7)
        return gases;
    for (int i = 0; i < lineCount(settings); ++i)
        gases.push_back(gasline[i].gasType);
    return gases;
}

std::vector<std::string> refuseMethods(MethodChoice& choice, const MethodContext& context)
{
    std::vector<std::string> refusals;
    // Going back to item 0 at once means a later rule sees the corrected choice, so the H2O method
    // is refused at most once per call.
    auto refuse = [&refusals](int& item, const char* message) {
        item = 0;
        refusals.emplace_back(message);
    };
    // Spectral is never open to pressure, and internal needs the air pressure sensor. Temperature
    // may be spectral from main mode 5 on.
    if (choice.pressure == METHOD_SPECTRAL || (choice.pressure == METHOD_INTERNAL && !context.airPressSensor))
        refuse(choice.pressure, "This method cannot be selected");
    if (choice.temperature == METHOD_SPECTRAL && context.mainMode < 5)
        refuse(choice.temperature, "This method cannot be selected");
    const bool h2oLine = std::find(context.gases.begin(), context.gases.end(), GAS_H2O) != context.gases.end();
    if (choice.h2o == H2O_MEASURED && !h2oLine)
        refuse(choice.h2o, "This H2O input method cannot be selected");
    // With H2O method 1, extra input 0 or 4 is refused, while 2 passes. The extra input itself is
    // left as chosen.
    if (choice.h2o == H2O_EXTRA && (choice.extraIn == EXTRA_NONE || choice.extraIn == EXTRA_FLOW))
        refuse(choice.h2o, "Invalid combination of H2O input method and Extra current input.\n"
                           "Select Extra current input first.");
    return refusals;
}

std::string applyConfigFields(const ConfigFields& now, const ConfigFields& filled, const ConfigContext& context,
                              ConfigVars& config)
{
    using F = ConfigFields;
    const FieldEdits<F> e(now, filled);
    return storeAllOrNone(config, [&](ConfigVars& c) -> std::string {
        // Both now and filled have to be in this unit. With a factor of 0.001, an edited "1013" is
        // stored as 1.013 bar.
        const long double toBar = unitToBarFactor(context.pressureUnit);
        auto bar = [toBar](const std::string& text) { return static_cast<float>(floatOf(text) * toBar); };
        const InputHalf& p = now.pressure;
        const InputHalf& pWas = filled.pressure;
        storeItem(c.gasPressInMethod, p.method);
        // The halves are nested structs, out of reach of the member pointers that e.take works
        // with, so their texts are compared through takeText directly.
        c.gasPressFixed = takeText(p.fixed, pWas.fixed, c.gasPressFixed, bar);
        c.gasPressAt4mA = takeText(p.at4mA, pWas.at4mA, c.gasPressAt4mA, bar);
        c.gasPressAt20mA = takeText(p.at20mA, pWas.at20mA, c.gasPressAt20mA, bar);

        const int u = context.temperatureUnit;
        // Temperature scales differ by an offset as well as a factor, so this needs a function
        // where pressure needs only a multiplication.
        auto kelvin = [u](const std::string& text) { return static_cast<float>(unitToKelvin(floatOf(text), u)); };
        const InputHalf& t = now.temperature;
        const InputHalf& tWas = filled.temperature;
        storeItem(c.gasTempInMethod, t.method);
        c.gasTempFixed = takeText(t.fixed, tWas.fixed, c.gasTempFixed, kelvin);
        c.gasTempAt4mA = takeText(t.at4mA, tWas.at4mA, c.gasTempAt4mA, kelvin);
        c.gasTempAt20mA = takeText(t.at20mA, tWas.at20mA, c.gasTempAt20mA, kelvin);

        storeFloats(EARLY_FLOATS, e, c);
        c.flangeTemp = e.take(&F::flangeTemp, c.flangeTemp, kelvin);
        c.mainLoopAvgs = e.take(&F::mainLoopAvgs, c.mainLoopAvgs, intOf);
        c.lwidthAvgs = e.take(&F::lwidthAvgs, c.lwidthAvgs, intOf);
        c.lwidthAdaptive = e.takeCheck(&F::lwidthAdaptive, c.lwidthAdaptive);
        c.mainLoopTempAvgs = e.take(&F::mainLoopTempAvgs, c.mainLoopTempAvgs, intOf);
        storeItem(c.extraInSelect, now.extraInSelect);

        // One line with another gas is enough to allow dry basis: gases {3, 10} pass and {10, 10}
        // do not. all_of is true for an empty list, so without lines it is refused too.
        const bool allH2O =
            std::all_of(context.gases.begin(), context.gases.end(), [](int g) { return g == GAS_H2O; });
        if (now.dryBasis && allH2O)
            return "Could not use Dry basis conversion.\nCheck gas types.";
        c.dryBasis = e.takeCheck(&F::dryBasis, c.dryBasis);
        storeItem(c.h2oInMethod, now.h2oMethod);
        c.h2oFixed = e.take(&F::h2oFixed, c.h2oFixed, floatOf);
        // The check looks at the value just stored, so one that came from the analyser out of
        // range is refused even when the field was not edited. Exactly 0 and 70 pass.
        if (c.h2oFixed < 0)
            return "Invalid 'Fixed H2O'.\nMinimum H2O=0 %vol.";
        if (c.h2oFixed > H2O_FIXED_MAX)
            return "Invalid 'Fixed H2O'.\nMaximum H2O=70 %vol.";

        storeFloats(LATE_FLOATS, e, c);
        return {};
    });
}
