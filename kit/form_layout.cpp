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

int fontHeight()
{
    return QFontMetrics(QApplication::font()).height();
}

// A window's content keeps the window's margin; a panel's reaches its edge.
int marginOf(const QWidget* form)
{
    return form->isWindow() ? windowMargin() : 0;
}

// One cell whose minimum is the design size holding the content: the cell is
// as large as the larger of the two, and the constraint keeps the window there.
// The window's margin and spacing reach every layout inside that sets none.
QLayout* frame(QWidget* form, QLayout* content, QSize design, QLayout::SizeConstraint constraint)
{
    auto* outer = new QGridLayout(form);
    const int margin = marginOf(form);
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->setSpacing(form->isWindow() ? windowSpacing() : 0);
    outer->addLayout(content, 0, 0);
    outer->setSizeConstraint(constraint);
    setDesignSize(form, design);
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

int windowMargin()
{
    return (fontHeight() * 2 + 2) / 3;
}

int windowSpacing()
{
    return (fontHeight() * 2 + 4) / 5;
}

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

void setDesignSize(QWidget* form, QSize design)
{
    auto* outer = qobject_cast<QGridLayout*>(form->layout());
    if (!outer)
        return;
    const int margin = marginOf(form);
    outer->setColumnMinimumWidth(0, std::max(0, design.width() - 2 * margin));
    outer->setRowMinimumHeight(0, std::max(0, design.height() - 2 * margin));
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
