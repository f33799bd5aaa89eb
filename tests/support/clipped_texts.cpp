#include "clipped_texts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

namespace {

// The part of the widget not cut away by its parents, in its own coordinates.
QRect unclippedArea(const QWidget* widget)
{
    QRect area = widget->rect();
    QPoint origin;  // the widget's place in the ancestor reached so far
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget();) {
        origin += w->pos();
        w = w->parentWidget();
        area &= w->rect().translated(-origin);
    }
    return area;
}

// A rectangle of `size` placed in `box` as `alignment` places text.
QRect placed(QSize size, const QRect& box, Qt::Alignment alignment)
{
    int x = box.x();
    if (alignment & Qt::AlignRight)
        x = box.x() + box.width() - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = box.x() + (box.width() - size.width()) / 2;
    int y = box.y();
    if (alignment & Qt::AlignBottom)
        y = box.y() + box.height() - size.height();
    else if (alignment & Qt::AlignVCenter)
        y = box.y() + (box.height() - size.height()) / 2;
    return QRect(QPoint(x, y), size);
}

// "&&" shows as "&", any other '&' marks the next letter and is not shown.
QString withoutMnemonics(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

bool fits(const QWidget* widget, const QRect& needed)
{
    return unclippedArea(widget).contains(needed);
}

bool isRichText(const QLabel* label)
{
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The label's text and whether all of it shows.
QString labelText(const QLabel* label, bool& whole)
{
    QRect box = label->contentsRect();
    const int margin = label->margin();
    box.adjust(margin, margin, -margin, -margin);
    const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const QFontMetrics metrics(label->font());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        if (alignment & Qt::AlignLeft)
            box.setLeft(box.left() + indent);
        if (alignment & Qt::AlignRight)
            box.setRight(box.right() - indent);
        if (alignment & Qt::AlignTop)
            box.setTop(box.top() + indent);
        if (alignment & Qt::AlignBottom)
            box.setBottom(box.bottom() - indent);
    }

    QString shown;
    QSize size;
    if (isRichText(label)) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap())
            document.setTextWidth(box.width());
        const qreal width = label->wordWrap() ? document.size().width() : document.idealWidth();
        size = QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(document.size().height())));
        shown = document.toPlainText();
    } else {
        // Without a buddy a label shows its '&' as they are.
        const bool mnemonics = label->buddy() != nullptr;
        int flags = mnemonics ? Qt::TextShowMnemonic : 0;
        const int width = label->wordWrap() ? box.width() : 1 << 20;
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        size = metrics.boundingRect(QRect(0, 0, width, 1 << 20), flags, label->text()).size();
        shown = mnemonics ? withoutMnemonics(label->text()) : label->text();
    }
    const QRect needed = placed(size, box, alignment);
    whole = box.contains(needed) && fits(label, needed);
    return shown;
}

// The button's text and whether all of it shows, with the room the style
// puts around it (frame and margins; for a box also its indicator).
QString buttonText(const QAbstractButton* button, bool& whole)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::ContentsType type = QStyle::CT_PushButton;
    bool centred = true;
    if (qobject_cast<const QCheckBox*>(button)) {
        type = QStyle::CT_CheckBox;
        centred = false;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        type = QStyle::CT_RadioButton;
        centred = false;
    } else if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
    }

    QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    if (!button->icon().isNull())
        text.rwidth() += button->iconSize().width() + 4;
    // The style's margins, measured on a content wide enough that no minimum
    // button width of the style hides them.
    const QSize wide(4000, text.height());
    const int margins = button->style()->sizeFromContents(type, &option, wide, button).width() - wide.width();
    const QSize needed(text.width() + margins, text.height());
    const QRect area = centred ? placed(needed, button->rect(), Qt::AlignCenter)
                               : placed(needed, button->rect(), Qt::AlignLeft | Qt::AlignVCenter);
    whole = fits(button, area);
    return withoutMnemonics(button->text());
}

}  // namespace

QStringList clippedTexts(QWidget* root)
{
    // Layouts settle in posted requests; a change made just before must count.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList clipped;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // A control of no size shows nothing by design (a hidden shortcut carrier).
        if (!widget->isVisible() || widget->size().isEmpty())
            continue;
        bool whole = true;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->text().isEmpty())
                continue;
            text = labelText(label, whole);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (button->text().isEmpty() ||
                !(qobject_cast<const QPushButton*>(button) || qobject_cast<const QCheckBox*>(button) ||
                  qobject_cast<const QRadioButton*>(button)))
                continue;
            text = buttonText(button, whole);
        } else {
            continue;
        }
        if (!whole)
            clipped << text;
    }
    return clipped;
}

QStringList controlsInMargin(QWidget* root, int margin)
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect inside = root->rect().adjusted(margin, margin, -margin, -margin);
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        // A bare container draws nothing itself; its controls are checked.
        if (widget->metaObject() == &QWidget::staticMetaObject && widget->layout())
            continue;
        bool inMenu = false;
        for (const QWidget* w = widget; w && w != root; w = w->parentWidget())
            inMenu |= qobject_cast<const QMenuBar*>(w) != nullptr;
        if (inMenu)
            continue;
        const QRect shown = unclippedArea(widget);
        if (shown.isEmpty())
            continue;
        const QRect inRoot(widget->mapTo(root, shown.topLeft()), shown.size());
        if (inside.contains(inRoot))
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        if (text.isEmpty())
            text = widget->objectName();
        found << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                     .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                     .arg(inRoot.x())
                     .arg(inRoot.y())
                     .arg(inRoot.width())
                     .arg(inRoot.height());
    }
    return found;
}
