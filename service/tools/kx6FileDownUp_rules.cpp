/*
 * Builds the texts the file window shows before and after a transfer, and prepares a settings
 * image for sending. The refusal functions share one convention: an empty string means go on, any
 * other is the text to show. An upload needs settingsLoadRefusal to pass first, then prepareUpload
 * on the image.
 */
#include "kx6FileDownUp_rules.h"

#include <cstdio>
#include <stdexcept>

#include "service/editors/kx6LineParams_rules.h"
#include "service/editors/var_editor_rules.h"

TransferReport readingsDownloadReport(int result)
{
    switch (result) {
    case 0:
        return {false, "Readings saved to file"};
    case 1:
        return {true, "Could not get readings.\nTransmission failed."};
    default:
        return {true, "Could not save readings to file"};
    }
}

TransferReport settingsDownloadReport(bool written)
{
    if (written)
        return {false, "Settings saved to file"};
    return {true, "Could not save settings to file"};
}

std::string readErrorText(int ecode)
{
    char text[64];
    // Four digits are the minimum width: 0x12 prints as 0x0012, a larger code prints in full.
    std::snprintf(text, sizeof text, "Error reading instrument!\nEcode=0x%04x", static_cast<unsigned>(ecode));
    return text;
}

std::string settingsLoadRefusal(int accepted)
{
    if (accepted < 0)
        return "Could not read from file";
    if (accepted == 0)
        return "File does not contain parameters";
    return {};
}

std::string uploadQuestion(int accepted)
{
    return "Upload " + std::to_string(accepted) + " parameters to instrument?";
}

std::string uploadFailureText(const std::vector<std::string>& written)
{
    if (written.empty())
        return "Upload failed\nNo group was written to the instrument.";
    std::string text = "Upload failed\nWritten to the instrument before the failure: ";
    for (std::size_t i = 0; i < written.size(); ++i)
        text += (i ? ", " : "") + written[i];
    return text + ".";
}

std::string prepareUpload(InstrumentVars& vars)
{
    int lines = 0;
    try {
        // A main mode without a line count throws here, and the exception's text becomes the
        // refusal.
        lines = lineCount(vars.settings);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // The gas-line editor refuses the same format; an unfit one is a format
    // the analyser would print its readings with.
    for (int i = 0; i < lines; ++i)
        if (std::string refusal = concFormatRefusal(fieldText(vars.gasline[i].concFmt)); !refusal.empty())
            return refusal;
    // Renumbers unused lines too, and only after the checks, so a refused image keeps its numbers.
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        vars.gasline[i].lineNr = i;
    return {};
}
