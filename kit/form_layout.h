// Layouts that never cut a text. A window is never smaller than its design
// size nor than what its content needs: a dialog keeps that size, an editor
// may be made larger. Rows of labels in separate columns keep one height, so
// that they line up at any font.
#pragma once

#include <QLabel>
#include <QSize>

class QComboBox;
class QDateTimeEdit;
class QLayout;
class QWidget;

// The room between a window's edge and its controls, and between two
// neighbouring controls: one of each for every window, in proportion to the
// application's font.
int windowMargin();
int windowSpacing();

// Lays `form` out with `content` and fixes the form at `drawnAt` or at what
// the content needs, whichever is larger in each direction. A window gets the
// window margin around its content and the window spacing in every layout
// that sets none; a panel neither. Later text changes resize it again; the
// user cannot.
void setFixedLayout(QWidget* form, QLayout* content, QSize drawnAt);

// The same with `minimum` as the least size; the window may be made larger.
// Returns the outer layout (for a menu bar).
QLayout* layOutAtLeast(QWidget* widget, QLayout* content, QSize minimum);

// A new design size for a form laid out by the two above.
void setDesignSize(QWidget* form, QSize design);

// Lays out again now, from the changed widget's parent up to its window, so
// that sizes are current before the caller goes on.
void relayout(QWidget* changed);

// A drop-down list that shows at most `rows` rows and scrolls the rest. Some
// styles (Fusion among them) open a list over its box as tall as all its
// items; this one opens below its box, as a drop-down list does. A list not
// given its rows drops DEFAULT_VISIBLE_ROWS (see fitControlsToTexts).
constexpr int DEFAULT_VISIBLE_ROWS = 8;
void setVisibleRows(QComboBox* list, int rows);

// Makes every control of `form` hold the widest text it can be given: a date
// or time picker is at least as wide as the widest date of its range, a list
// follows its longest entry whenever its entries change (and drops below its
// box, DEFAULT_VISIBLE_ROWS rows unless given its own), and an edit shows a
// text the program sets from its start, as a field's name reads, unless the
// user is typing in it. The kit's form base runs it before a window's first
// show.
void fitControlsToTexts(QWidget* form);

// The widest text a picker shows in its range: each month with a two-digit
// day, in the first and the last year.
QString widestDateText(const QDateTimeEdit* picker);

// A label of at least its design size that grows with its text (an explicit
// minimum size would hold it at the design size and cut a longer text), and
// as high as a bold text of its font needs, so that plain and bold rows of
// neighbouring columns line up.
class RowLabel : public QLabel {
public:
    RowLabel(const QString& text, QSize design, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize atLeastDesign(QSize hint) const;
    QSize design_;
};
