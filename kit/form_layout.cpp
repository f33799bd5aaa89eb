#include "form_layout.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

#include <algorithm>

namespace {

// One cell whose minimum is the design size holding the content: the cell is
// as large as the larger of the two, and the constraint keeps the window there.
QLayout* frame(QWidget* form, QLayout* content, QSize design, QLayout::SizeConstraint constraint)
{
    auto* outer = new QGridLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(content, 0, 0);
    outer->setColumnMinimumWidth(0, design.width());
    outer->setRowMinimumHeight(0, design.height());
    outer->setSizeConstraint(constraint);
    return outer;
}

// The application's style, except that a list opens below its box.
class ListBelowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void setVisibleRows(QComboBox* list, int rows)
{
    // One style for every such list, living as long as the application.
    static QPointer<QStyle> style;
    if (!style) {
        style = new ListBelowStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    list->setStyle(style);
    list->setMaxVisibleItems(rows);
}

void setFixedLayout(QWidget* form, QLayout* content, QSize drawnAt)
{
    frame(form, content, drawnAt, QLayout::SetFixedSize)->activate();
}

QLayout* layOutAtLeast(QWidget* widget, QLayout* content, QSize minimum)
{
    return frame(widget, content, minimum, QLayout::SetMinimumSize);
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
