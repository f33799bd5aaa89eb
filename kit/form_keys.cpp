#include "form_keys.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace {

// Lies over its control and paints the focus frame while the control has the
// focus, whether the mouse or the keyboard gave it: keys act on it either way.
class FocusMark : public QWidget {
public:
    explicit FocusMark(QWidget* control) : QWidget(control)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(control->rect());
        control->installEventFilter(this);
        show();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget()) {
            switch (event->type()) {
            case QEvent::Resize: setGeometry(parentWidget()->rect()); break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                raise();
                update();
                break;
            default: break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QWidget* control = parentWidget();
        if (!control->hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(control);
        option.state |= QStyle::State_KeyboardFocusChange;
        option.rect = rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = control->palette().color(control->backgroundRole());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
};

// A grid that takes the focus without a current cell starts on its first cell
// that takes input, or its first cell, so that the arrows and typing have a
// place to start from.
class GridEntry : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* grid = qobject_cast<QAbstractItemView*>(watched);
        if (grid && event->type() == QEvent::FocusIn && grid->model() && !grid->currentIndex().isValid())
            grid->setCurrentIndex(startCell(grid));
        return false;
    }

private:
    static QModelIndex startCell(const QAbstractItemView* grid)
    {
        const QAbstractItemModel* model = grid->model();
        const QModelIndex root = grid->rootIndex();
        if (grid->editTriggers() != QAbstractItemView::NoEditTriggers)
            for (int row = 0; row < model->rowCount(root); ++row)
                for (int column = 0; column < model->columnCount(root); ++column)
                    if (model->flags(model->index(row, column, root)) & Qt::ItemIsEditable)
                        return model->index(row, column, root);
        return model->index(0, 0, root);
    }
};

// As Qt's own tab chain takes a control.
bool isTabStop(const QWidget* w, const QWidget* window)
{
    return w != window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
           w->isVisibleTo(window) && w->isEnabled();
}

}  // namespace

void showFocusMark(QWidget* control)
{
    for (const QObject* child : control->children())
        if (dynamic_cast<const FocusMark*>(child))
            return;
    new FocusMark(control);
}

void settleKeyboard(QWidget* form)
{
    static GridEntry* entry = new GridEntry;  // lives as long as the program
    for (QAbstractItemView* grid : form->findChildren<QAbstractItemView*>()) {
        grid->setTabKeyNavigation(false);
        grid->installEventFilter(entry);
    }
    for (QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>())
        memo->setTabChangesFocus(true);
    for (QTextEdit* memo : form->findChildren<QTextEdit*>())
        memo->setTabChangesFocus(true);
    for (QAbstractSlider* slider : form->findChildren<QAbstractSlider*>())
        if (slider->focusPolicy() != Qt::NoFocus)
            showFocusMark(slider);
    // The style draws a default button as it draws a focused one.
    for (QPushButton* button : form->findChildren<QPushButton*>())
        if (button->isDefault())
            showFocusMark(button);
}

void displayOnly(QWidget* control)
{
    control->setFocusPolicy(Qt::NoFocus);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(true);
    else if (auto* picker = qobject_cast<QAbstractSpinBox*>(control))
        picker->setReadOnly(true);
    else if (auto* grid = qobject_cast<QAbstractItemView*>(control))
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QWidget* nextTabStop(QWidget* from, bool forward)
{
    QWidget* window = from->window();
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain())
        if (isTabStop(w, window) && !from->isAncestorOf(w))
            return w;
    return nullptr;
}

QWidget* firstTabStop(QWidget* form)
{
    QWidget* window = form->window();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (isTabStop(w, window))
            return w;
    return nullptr;
}

QWidget* firstField(QWidget* form)
{
    QWidget* first = firstTabStop(form);
    for (QWidget* w = first; w; w = nextTabStop(w, true)) {
        if (!qobject_cast<QTabBar*>(w))
            return w;
        if (nextTabStop(w, true) == first)
            break;
    }
    return first;
}

void moveToTabEnd(const std::vector<QWidget*>& controls)
{
    if (controls.empty())
        return;
    // Qt orders only controls that take the focus.
    QWidget* window = controls.front()->window();
    QWidget* last = window->previousInFocusChain();
    while (last != window && last->focusPolicy() == Qt::NoFocus)
        last = last->previousInFocusChain();
    if (last == window || last == controls.back())
        return;
    // Qt takes a control that already follows round the end of the chain as
    // placed: the last control goes first, where it does not.
    QWidget::setTabOrder(last, controls.back());
    QWidget* previous = last;
    for (QWidget* control : controls) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}
