// The measurement window on an image filled by the test: three gas lines
// O2 / ppm / "%7.3f", CO / mg/Nm3 / "%8.2f" and CO2 / C / "%6.1f", each with
// its own readings, so that every text shows which line and format made it.
#pragma once

#include <QAbstractButton>
#include <QLabel>

#include <string>

#include "readings/kx6InstReadText.h"
#include "tests/support/startup_fixture.h"

struct LineSetup {
    int gasType;
    int gasUnit;
    const char* unitName;
    const char* concFmt;
    int width;  // the two numbers of concFmt
    int precision;
};
extern const LineSetup testLines[3];

class MeasureTest : public StartupTest {
protected:
    void SetUp() override;

    // Fills the image for a main mode (the readings stay as set by fillImage).
    static void fillImage(int mainMode);
    // Shows the window in an access mode; the refresh is not held back.
    static void showWindow(Access accessMode);
    // One refresh past the throttle.
    static void refresh();

    static std::string text(const QLabel* label) { return label->text().toStdString(); }
    static std::string text(const QAbstractButton* button) { return button->text().toStdString(); }
};

// A value printed as the window prints it with the format of test line `line`.
std::string printed(int line, double value, const char* unit);
