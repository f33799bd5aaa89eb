// Shared pieces of the file tests: a plausible variable image, temporary
// folders, golden-file comparison and the demo-file generator.
#pragma once

#include <QTemporaryDir>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "data/demo.h"
#include "data/instrument_vars.h"

namespace filetest {

// An analyser with every keyed field set to a value of its own.
InstrumentVars sampleImage(int mainMode, const char* progVer = "KX6 #6.1f1-6");
// Readings with a second-harmonic line near sample 32.
ReadingsRecord sampleReadings();

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// The PC-time line and the program's own version vary between runs.
std::string maskVarying(const std::string& text);

// The source folder of a test file: sourceFolder(__FILE__).
std::string sourceFolder(const char* file);
std::string projectDir();  // the source tree

// KX_REGENERATE_FILES=1 rewrites golden and shipped files instead of comparing.
bool regenerating();
// Compares produced with the file (both masked), or rewrites the file.
void expectSameAsFile(const std::string& produced, const std::string& path);

// Writes the demo settings and readings files of a three-line analyser with
// the program's own writers.
void makeDemoFiles(const std::string& settingsPath, const std::string& readingsPath);

// Every test starts from the initial version texts and runs in demo mode, so
// file headers carry the fixed demo clock and no test needs a link.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string path(const char* name) const;

private:
    QTemporaryDir dir_;
    std::uint8_t savedDemoMode_ = 0;
};

}  // namespace filetest
