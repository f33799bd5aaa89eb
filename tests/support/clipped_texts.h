// Finds texts that a window shows only in part.
#pragma once

#include <QStringList>

class QWidget;

// The texts, as shown (mnemonic marks removed, rich text as plain), of every
// visible label, push button, check box and radio button in `root` and below
// whose whole text does not fit: cut by the control's own size or by one of
// its parents. A button or box needs its text plus the style's margins and
// indicator; a word-wrapped label needs the height of its wrapped text.
// Lay the window out (show it) first.
QStringList clippedTexts(QWidget* root);
