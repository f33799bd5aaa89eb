#include "clipped_texts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// The part of the widget that its parents leave on screen, in its own coordinates.
QRect visiblePart(const QWidget* w)
{
    QRect visible = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* child = w; !child->isWindow(); child = child->parentWidget()) {
        offset += child->pos();
        const QWidget* parent = child->parentWidget();
        visible &= parent->rect().translated(-offset);
    }
    return visible;
}

// Room for the text inside the widget, and the size the text needs.
bool buttonRoom(const QAbstractButton* button, QRect& room, QSize& needed)
{
    QStyle::SubElement element;
    if (qobject_cast<const QPushButton*>(button))
        element = QStyle::SE_PushButtonContents;
    else if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    else
        return false;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    room = button->style()->subElementRect(element, &option, button);
    needed = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
    return true;
}

}  // namespace

std::vector<std::string> clippedTexts(QWidget* window)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QRect room;
        QSize needed;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            if (text.isEmpty())
                continue;
            // Qualified: what the text itself needs, not a subclass's row height.
            needed = label->QLabel::minimumSizeHint();
            room = label->rect();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            if (text.isEmpty() || !buttonRoom(button, room, needed))
                continue;
        } else {
            continue;
        }
        // Whatever a parent cuts off the widget comes off its room.
        const QRect visible = visiblePart(w);
        const int width = room.width() - (w->width() - visible.width());
        const int height = room.height() - (w->height() - visible.height());
        if (width < needed.width() || height < needed.height())
            out.push_back(text.toStdString());
    }
    return out;
}
