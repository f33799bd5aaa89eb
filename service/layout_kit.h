// Layouts that never cut a text: a window is never smaller than its content
// needs nor than its design size, and rows of labels in separate columns keep
// one height so that they line up at any font.
#pragma once

#include <QLabel>
#include <QSize>

class QLayout;
class QWidget;

// Lays content out on widget, which is at least minimum and at least what
// the content needs, growing when the content grows. Returns the outer layout
// (for a menu bar).
QLayout* layOutAtLeast(QWidget* widget, QLayout* content, QSize minimum);

// Lays out again now, from the changed widget's parent up to its window, so
// that sizes are current before the caller goes on.
void relayout(QWidget* changed);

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
