// Finds texts that a window shows only in part.
#pragma once

#include <QStringList>

class QWidget;

// The texts, as shown (mnemonic marks removed, rich text as plain), of every
// visible label, push button, check box and radio button in `root` and below
// whose whole text does not fit: cut by the control's own size or by one of
// its parents. A button or box needs its text plus the style's margins and
// indicator; a word-wrapped label needs the height of its wrapped text. A date
// or time picker must show the widest text of its range (a long month name, a
// two-digit day), a list its longest entry, a grid's header each caption in
// bold (as the current column's is); an edit shows its text whole or from its
// start.
// Lay the window out (show it) first.
QStringList clippedTexts(QWidget* root);

// The visible controls of the window `root` that reach into its margin: each
// as its class and its text or object name. The menu bar spans the window by
// design and is not counted, nor is a bare container with a layout (its
// controls are); what a parent cuts away does not count.
QStringList controlsInMargin(QWidget* root, int margin);
