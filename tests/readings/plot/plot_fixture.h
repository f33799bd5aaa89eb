// The plot windows on the plausible analyser image, with the trends, the plot
// settings and the spectrum range back at their start values.
#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <string>

#include "tests/support/analyser_peer.h"
#include "tests/support/screenshot.h"
#include "tests/support/startup_fixture.h"

class PlotWindowTest : public StartupTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The fake analyser on loopback TCP with the image of the program.
    void connectPeer();

    std::unique_ptr<AnalyserPeer> peer;
};

// Pixels of one colour (0x00BBGGRR) inside a rectangle of an image.
int pixelsOf(const QImage& image, std::uint32_t colour, QRect area);
// Pixels that are not white inside a rectangle, and their bounding box.
int inkIn(const QImage& image, QRect area, QRect* box = nullptr);
// A mouse release at a point of a widget, with a button.
void releaseAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void moveTo(QWidget* widget, QPoint at);
void pressAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
