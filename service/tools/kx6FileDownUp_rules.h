// The file window's rules, apart from its widgets: the texts of its reports
// and question, and the check that makes a settings file's image fit to be
// sent before any of it goes to the analyser.
#pragma once

#include <string>
#include <vector>

#include "data/instrument_vars.h"

// One report box: a warning (Alert) or an information (Notify).
struct TransferReport {
    bool alert;
    std::string text;
};

// downloadReadingsFile's result: 0 written, 1 no readings, 2 the file was not written.
TransferReport readingsDownloadReport(int result);
TransferReport settingsDownloadReport(bool written);

// A failed whole read, with its failure bits.
std::string readErrorText(int ecode);

// loadSettingsFile's count of accepted lines: the refusal, empty when there
// is something to upload.
std::string settingsLoadRefusal(int accepted);
std::string uploadQuestion(int accepted);
// "Upload failed", naming the groups the analyser took before the failure
// (in the order sent), so that the engineer knows what it now holds.
std::string uploadFailureText(const std::vector<std::string>& written);

// Makes the image read from a file fit to be sent: every gas line's lineNr
// becomes its index, so that no line's values can land in another line.
// Returns the refusal (a main mode outside 0..7, or a gas line in use whose
// concentration format is unfit), empty when it may go; a refused image must
// not be sent at all.
std::string prepareUpload(InstrumentVars& vars);
