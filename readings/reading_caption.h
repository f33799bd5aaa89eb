// A reading's text into the label or caption that shows it, for the windows
// that show readings.
#pragma once

#include <string>

#include "kit/form_kit.h"

// Every reading replaces the one before, a value that is not a number too
// (see readingText): nothing older stays up as current.
template <class Caption>
void showReading(Caption* caption, const std::string& text)
{
    caption->setText(toQ(text));
}
