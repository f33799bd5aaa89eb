// The file window's rules without its window: the reports and the question,
// and the check of a file's image before any of it is sent.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>

#include "data/instrument_vars.h"
#include "service/tools/kx6FileDownUp_rules.h"

// Code 0 is success, 1 a failed read and 2 a failed write of the file. Settings take a plain bool;
// their read failure is worded by readErrorText() instead.
TEST(FileTransferRules, ReportsNameEachOutcomeAndOnlySuccessIsANotify)
{
    const struct {
        TransferReport got;
        bool alert;
        const char* text;
    } cases[] = {
        {readingsDownloadReport(0), false, "Readings saved to file"},
        {readingsDownloadReport(1), true, "Could not get readings.\nTransmission failed."},
        {readingsDownloadReport(2), true, "Could not save readings to file"},
        {settingsDownloadReport(true), false, "Settings saved to file"},
        {settingsDownloadReport(false), true, "Could not save settings to file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.got.alert, c.alert);
        EXPECT_EQ(c.got.text, c.text);
    }
}

TEST(FileTransferRules, ReadFailureShowsItsBitsInFourHexDigits)
{
    // Four digits are a minimum, padded with zeros: 0x2 becomes 0x0002, while 0x12345 keeps all
    // five digits.
    EXPECT_EQ(readErrorText(0x2), "Error reading instrument!\nEcode=0x0002");
    EXPECT_EQ(readErrorText(0x1fc), "Error reading instrument!\nEcode=0x01fc");
    EXPECT_EQ(readErrorText(0x12345), "Error reading instrument!\nEcode=0x12345");
}

TEST(FileTransferRules, OnlyAFileWithAcceptedLinesIsAskedAbout)
{
    // A negative count means the file could not be read, 0 that no line was accepted. An empty
    // refusal is the go-ahead for the question, from 1 line up.
    const struct {
        int accepted;
        const char* refusal;
    } cases[] = {
        {-1, "Could not read from file"},
        {0, "File does not contain parameters"},
        {1, ""},
        {412, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accepted);
        EXPECT_EQ(settingsLoadRefusal(c.accepted), c.refusal);
    }
    EXPECT_EQ(uploadQuestion(412), "Upload 412 parameters to instrument?");
}

TEST(FileTransferRules, AFailedUploadNamesTheGroupsThatWentBeforeIt)
{
    // The groups are listed in the order given, joined by commas and closed with a full stop; an
    // empty list gets a sentence of its own.
    const struct {
        std::vector<std::string> written;
        const char* text;
    } cases[] = {
        {{}, "Upload failed\nNo group was written to the instrument."},
        {{"info"}, "Upload failed\nWritten to the instrument before the failure: info."},
        {{"info", "settings", "guard", "config", "gas line 1"},
         "Upload failed\nWritten to the instrument before the failure: info, settings, guard, config, gas line 1."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uploadFailureText(c.written), c.text);
}

TEST(FileTransferRules, AnImageGoesOnlyWithAValidMainModeAndEachLineInItsOwnPlace)
{
    const struct {
        int mainMode;
        const char* refusal;
    } cases[] = {
        {0, ""}, {3, ""}, {7, ""}, {8, "Invalid mainMode: 8"}, {9, "Invalid mainMode: 9"}, {-1, "Invalid mainMode: -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainMode);
        // Everything starts at zero, which would leave the formats empty and refuse the image for
        // the wrong reason, so each line is given a fit format first.
        InstrumentVars vars{};
        vars.settings.mainMode = c.mainMode;
        for (GaslineVars& g : vars.gasline)
            std::snprintf(g.concFmt, sizeof g.concFmt, "%s", "%7.3f");
        // A file may give a line the number of another, or none the analyser knows.
        const int fileLineNrs[MAX_GAS_LINES] = {2, 2, 7};
        for (int i = 0; i < MAX_GAS_LINES; ++i)
            vars.gasline[i].lineNr = fileLineNrs[i];
        // prepareUpload() changes the image as well as judging it: the line numbers 2, 2, 7 become
        // 0, 1, 2. Without that, two lines would go to the same place on the analyser. The numbers
        // of a refused image are not checked.
        EXPECT_EQ(prepareUpload(vars), c.refusal);
        if (*c.refusal == '\0') {
            for (int i = 0; i < MAX_GAS_LINES; ++i)
                EXPECT_EQ(vars.gasline[i].lineNr, i);
        }
    }
}

TEST(FileTransferRules, AGasLineInUseWithAnUnfitFormatIsRefusedAsTheEditorRefusesIt)
{
    const struct {
        int mainMode;
        int line;
        const char* format;
        const char* refusal;
    } cases[] = {
        {3, 0, "ppm", "Format should look like '%X.Yf'"},
        {3, 2, "%s%n%s", "Format should look like '%X.Yf'"},
        {3, 1, "", "Format should look like '%X.Yf'"},
        {3, 1, "%.2f", ""},
        {0, 2, "ppm", ""},  // a line the main mode does not use is not sent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        InstrumentVars vars{};
        vars.settings.mainMode = c.mainMode;
        for (GaslineVars& g : vars.gasline)
            std::snprintf(g.concFmt, sizeof g.concFmt, "%s", "%7.3f");
        // The "%s" copies the case's format as plain text, cut to the field's size, so its percent
        // signs are not acted on here.
        std::snprintf(vars.gasline[c.line].concFmt, sizeof vars.gasline[c.line].concFmt, "%s", c.format);
        EXPECT_EQ(prepareUpload(vars), c.refusal);
    }
}
