// Pictures of windows kept for a look; nothing is asserted on their pixels.
#pragma once

#include <string>

class QWidget;

// Saves a window's picture under the build folder's "screenshots" (a name
// holding "/" makes a subfolder); returns the path.
std::string saveScreenshot(QWidget* window, const std::string& name);
