#include "layout_kit.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

QLayout* layOutAtLeast(QWidget* widget, QLayout* content, QSize minimum)
{
    // Two items in one cell: the cell is as large as the larger of them.
    auto* outer = new QGridLayout(widget);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    outer->addItem(new QSpacerItem(minimum.width(), minimum.height(), QSizePolicy::Minimum, QSizePolicy::Minimum), 0,
                   0);
    outer->addLayout(content, 0, 0);
    return outer;
}

void relayout(QWidget* changed)
{
    // Each widget's layout places its own children only: from the changed
    // widget's parent up to its window.
    for (QWidget* w = changed->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (QLayout* layout = w->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
}

RowLabel::RowLabel(const QString& text, int rowHeight, QWidget* parent) : QLabel(text, parent), rowHeight_(rowHeight)
{
}

int RowLabel::uniformHeight() const
{
    QFont bold = font();
    bold.setBold(true);
    const QMargins m = contentsMargins();
    return std::max(rowHeight_, QFontMetrics(bold).height() + m.top() + m.bottom() + 2 * margin());
}

QSize RowLabel::sizeHint() const
{
    return {QLabel::sizeHint().width(), std::max(QLabel::sizeHint().height(), uniformHeight())};
}

QSize RowLabel::minimumSizeHint() const
{
    return {QLabel::minimumSizeHint().width(), std::max(QLabel::minimumSizeHint().height(), uniformHeight())};
}
