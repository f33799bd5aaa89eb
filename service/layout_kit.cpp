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

RowLabel::RowLabel(const QString& text, QSize design, QWidget* parent) : QLabel(text, parent), design_(design)
{
}

QSize RowLabel::atLeastDesign(QSize hint) const
{
    QFont bold = font();
    bold.setBold(true);
    const QMargins m = contentsMargins();
    const int textHeight = QFontMetrics(bold).height() + m.top() + m.bottom() + 2 * margin();
    return {std::max(hint.width(), design_.width()), std::max({hint.height(), design_.height(), textHeight})};
}

QSize RowLabel::sizeHint() const
{
    return atLeastDesign(QLabel::sizeHint());
}

QSize RowLabel::minimumSizeHint() const
{
    return atLeastDesign(QLabel::minimumSizeHint());
}
