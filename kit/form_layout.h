// Windows of a fixed size: they keep the size they are drawn at, and grow
// where a larger font or a longer caption needs more room, so that no text is
// ever cut.
#pragma once

#include <QSize>

class QLayout;
class QWidget;

// Lays `form` out with `content` (which brings its own margins) and fixes the
// form at `drawnAt` or at what the content needs, whichever is larger in each
// direction. Later text changes resize it again; the user cannot.
void setFixedLayout(QWidget* form, QLayout* content, QSize drawnAt);
