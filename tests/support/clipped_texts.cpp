#include "clipped_texts.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QWidget>

#include <cmath>

#include "kit/form_layout.h"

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


// The width a line edit has for its text: inside its frame and text margins,
// less the margin the edit keeps on each side.
int editTextWidth(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins margins = edit->textMargins();
    return edit->width() - 2 * frame - margins.left() - margins.right() - 4;
}

// The text fits the edit whole (an edit needs one pixel beyond it for the cursor).
bool fitsEdit(const QLineEdit* edit, const QString& text)
{
    return edit->fontMetrics().horizontalAdvance(text) + 1 <= editTextWidth(edit) &&
           fits(edit, edit->rect());
}

// An edit of its own (not the field of a picker or a list) shows its text
// whole, or at least from its start: scrolled to its end it hides what it is.
bool editShowsText(const QLineEdit* edit)
{
    return fitsEdit(edit, edit->text()) || edit->cursorPosition() == 0;
}

bool isPartOfControl(const QLineEdit* edit)
{
    const QWidget* parent = edit->parentWidget();
    return qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
}

// The longest entry of a list and whether it shows whole in the list's box.
QString longestEntry(const QComboBox* list, bool& whole)
{
    QString longest;
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->count(); ++i)
        if (metrics.horizontalAdvance(list->itemText(i)) > metrics.horizontalAdvance(longest))
            longest = list->itemText(i);
    if (list->isEditable()) {
        whole = fitsEdit(list->lineEdit(), longest);
        return longest;
    }
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = false;
    option.frame = list->hasFrame();
    option.currentText = longest;
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    // The style draws the text one pixel in from each side of the field.
    whole = metrics.horizontalAdvance(longest) + 2 <= field.width() && fits(list, field);
    return longest;
}

// The headers a grid's header cuts, in bold as the current column's is.
QStringList cutHeaders(const QHeaderView* header)
{
    QStringList cut;
    if (header->orientation() != Qt::Horizontal || !header->model())
        return cut;
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const auto* grid = qobject_cast<const QAbstractScrollArea*>(header->parentWidget());
    const bool scrolls = grid && grid->horizontalScrollBar()->isVisible();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = header->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QSize needed = metrics.size(0, text) + QSize(2 * margin, 2 * margin);
        const int start = header->sectionViewportPosition(i);
        const int size = header->sectionSize(i);
        const bool inView = scrolls || start + size <= header->viewport()->width();
        if (needed.width() > size || needed.height() > header->height() || !inView ||
            !fits(header, QRect(start, 0, size, header->height())))
            cut << text;
    }
    return cut;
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
        } else if (const auto* picker = qobject_cast<const QDateTimeEdit*>(widget)) {
            text = widestDateText(picker);
            whole = fitsEdit(picker->findChild<QLineEdit*>(), text);
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            if (list->count() == 0)
                continue;
            text = longestEntry(list, whole);
        } else if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            clipped << cutHeaders(header);
            continue;
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            if (isPartOfControl(edit) || edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
                continue;
            text = edit->text();
            whole = editShowsText(edit);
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
