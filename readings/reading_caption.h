// A reading's text into the label or caption that shows it, for the windows
// that show readings.
#pragma once

#include <string>

#include "kit/form_kit.h"

// An empty text is a value left out (see readingText): the caption keeps the
// number it had.
template <class Caption>
void showReading(Caption* caption, const std::string& text)
{
    if (!text.empty())
        caption->setText(toQ(text));
}
