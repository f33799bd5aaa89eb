// The texts of a window that do not show whole: every visible label, push
// button, check box and radio button whose text needs more room than it has,
// inside the widget or cut off by a parent.
#pragma once

#include <string>
#include <vector>

class QWidget;

// Lays out what is pending first; each entry is the widget's text.
std::vector<std::string> clippedTexts(QWidget* window);
