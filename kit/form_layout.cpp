#include "form_layout.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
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

// Marks a list whose rows were chosen: the rest take the toolkit's default.
const char* const VISIBLE_ROWS = "visibleRows";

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

// The width a picker gives its text field less than its own: frame, buttons
// and, with a calendar, the drop-down arrow. The field is placed as Qt's
// date and time edits place it.
int pickerFrameWidth(const QDateTimeEdit* picker)
{
    constexpr int wide = 1000;
    QRect field;
    if (picker->calendarPopup()) {
        QStyleOptionComboBox option;
        option.initFrom(picker);
        option.rect = QRect(0, 0, wide, picker->sizeHint().height());
        option.editable = true;
        option.subControls = QStyle::SC_ComboBoxEditField;
        field = picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, picker);
    } else {
        QStyleOptionSpinBox option;
        option.initFrom(picker);
        option.rect = QRect(0, 0, wide, picker->sizeHint().height());
        option.frame = picker->hasFrame();
        option.buttonSymbols = picker->buttonSymbols();
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                             QStyle::SC_SpinBoxDown;
        field = picker->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, picker);
    }
    return wide - field.width();
}

void fitPicker(QDateTimeEdit* picker)
{
    // The field's edit keeps 2 pixels each side and one more for the cursor.
    const int text = picker->fontMetrics().horizontalAdvance(widestDateText(picker)) + 5;
    picker->setMinimumWidth(std::max(picker->minimumWidth(), text + pickerFrameWidth(picker)));
}

// The edit its window gives the keys to, active or not, is the user's.
void showFromStart(QLineEdit* edit)
{
    if (edit->window()->focusWidget() != edit)
        edit->setCursorPosition(0);
}

}  // namespace

void fitControlsToTexts(QWidget* form)
{
    for (QDateTimeEdit* picker : form->findChildren<QDateTimeEdit*>())
        fitPicker(picker);
    for (QComboBox* list : form->findChildren<QComboBox*>()) {
        if (!list->property(VISIBLE_ROWS).isValid())
            setVisibleRows(list, DEFAULT_VISIBLE_ROWS);
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Never narrower than the longest entry, which a layout short of room
        // would otherwise cut.
        QSizePolicy policy = list->sizePolicy();
        policy.setHorizontalPolicy(policy.horizontalPolicy() & QSizePolicy::ExpandFlag ? QSizePolicy::MinimumExpanding
                                                                                       : QSizePolicy::Minimum);
        list->setSizePolicy(policy);
    }
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        const QWidget* parent = edit->parentWidget();
        if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent))
            continue;
        // Away from the focus only the program moves the cursor: setting a
        // text, even the one shown, puts it at the end.
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [edit] { showFromStart(edit); });
        showFromStart(edit);
    }
}

QString widestDateText(const QDateTimeEdit* picker)
{
    const QFontMetrics metrics(picker->font());
    const QDate from = picker->minimumDate();
    const QDate to = picker->maximumDate();
    QString widest;
    int widestWidth = -1;
    for (int year : {from.year(), to.year()}) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 10; day <= 28; ++day) {
                const QDate date = std::clamp(QDate(year, month, day), from, to);
                const QString text =
                    picker->locale().toString(QDateTime(date, picker->time()), picker->displayFormat());
                const int width = metrics.horizontalAdvance(text);
                if (width > widestWidth) {
                    widestWidth = width;
                    widest = text;
                }
            }
        }
    }
    return widest;
}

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
    list->setProperty(VISIBLE_ROWS, rows);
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
