// The keyboard in every window: Tab and Shift+Tab walk the controls of a
// window and leave grids and memos for the next control, display-only
// controls are no stops on the way, every control that takes the focus shows
// it, and a window opens on its first field.
#pragma once

#include <vector>

class QWidget;

// Grids keep their arrows and give Tab back to the window; memos take no tab
// characters; sliders and default buttons get a focus mark. Run again after controls were added:
// it changes nothing twice.
void settleKeyboard(QWidget* form);

// Shows a value that is never read back: no tab stop, no typing.
void displayOnly(QWidget* control);

// Paints the style's focus frame over a control that draws none of its own
// while it has the focus.
void showFocusMark(QWidget* control);

// The control Tab (forward) or Shift+Tab reaches from `from`, as the window's
// tab chain gives it, leaving whatever `from` holds (a grid's cell editor);
// null when there is none.
QWidget* nextTabStop(QWidget* from, bool forward);
// The first control of the window's tab chain; null when it has none.
QWidget* firstTabStop(QWidget* form);
// The first field of the window in its tab chain: the tabs of its pages are
// none. Null when it has no control that takes the focus.
QWidget* firstField(QWidget* form);

// Moves the controls, in this order, to the end of their window's tab chain.
void moveToTabEnd(const std::vector<QWidget*>& controls);
