#include "var_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_keys.h"
#include "kit/forms.h"
#include "platform/message_sink.h"
#include "service/connection/kx6mainf.h"


std::string editText(const QLineEdit* edit)
{
    return fromQ(edit->text());
}

namespace {

const char* const TYPING_LIMIT = "typingLimit";

void fitTypingLimit(QLineEdit* edit)
{
    const QVariant limit = edit->property(TYPING_LIMIT);
    if (!limit.isValid())
        return;
    const int wanted = std::max(limit.toInt(), static_cast<int>(edit->text().size()));
    if (wanted == edit->maxLength())
        return;
    // Qt resets the cursor when the limit changes.
    const int cursor = edit->cursorPosition();
    edit->setMaxLength(wanted);
    edit->setCursorPosition(cursor);
}

}  // namespace

void setTypingLimit(QLineEdit* edit, int limit)
{
    if (!edit->property(TYPING_LIMIT).isValid())
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { fitTypingLimit(edit); });
    edit->setProperty(TYPING_LIMIT, limit);
    edit->setMaxLength(std::max(limit, static_cast<int>(edit->text().size())));
}

void setWholeText(QLineEdit* edit, const QString& text)
{
    if (text.size() > edit->maxLength())
        edit->setMaxLength(static_cast<int>(text.size()));
    edit->setText(text);
    fitTypingLimit(edit);
}

std::string serialCaption(const char* suffix)
{
    char text[16];
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(instrumentVars.info.instSerNo));
    return text + std::string(suffix);
}

namespace {

QDate toDate(const CivilTime& m)
{
    return QDate(m.year, m.month, m.day);
}

QTime toTime(const CivilTime& m)
{
    return QTime(m.hour, m.minute, m.second);
}

void fitTimeRange(const QDateEdit* date, QTimeEdit* time)
{
    const QSignalBlocker block(time);
    const bool lastDay = date->date() == toDate(LAST_INSTRUMENT_TIME);
    time->setTimeRange(QTime(0, 0), lastDay ? toTime(LAST_INSTRUMENT_TIME) : QTime(23, 59, 59, 999));
}

}  // namespace

void limitToInstrumentTime(QDateEdit* date, QTimeEdit* time)
{
    date->setDateRange(toDate(FIRST_INSTRUMENT_TIME), toDate(LAST_INSTRUMENT_TIME));
    QObject::connect(date, &QDateEdit::dateChanged, time, [date, time] { fitTimeRange(date, time); });
    fitTimeRange(date, time);
}

QWidget* newInstrumentTimePickers(QWidget* parent, QDateEdit*& date, QTimeEdit*& time)
{
    auto* panel = new QWidget(parent);
    date = new QDateEdit(panel);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    time = new QTimeEdit(panel);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    limitToInstrumentTime(date, time);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(date);
    layout->addWidget(time);
    return panel;
}

void setPickers(QDateEdit* date, QTimeEdit* time, const CivilTime& moment)
{
    const QSignalBlocker blockDate(date);
    const QSignalBlocker blockTime(time);
    date->setDate(toDate(moment));
    fitTimeRange(date, time);
    time->setTime(toTime(moment));
}

CivilTime pickersMoment(const QDateEdit* date, const QTimeEdit* time)
{
    const QDate d = date->date();
    const QTime t = time->time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

TVarEditor::TVarEditor(const char* reloadCaption, QWidget* parent) : TForm(parent)
{
    ButtonReload = new QPushButton(toQ(reloadCaption), this);
    ButtonUpdate = new QPushButton(QStringLiteral("&Update instrument"), this);
    ButtonExit = new QPushButton(QStringLiteral("E&xit menu"), this);
    buttonRow_ = new QHBoxLayout;
    buttonRow_->addWidget(ButtonReload);
    buttonRow_->addWidget(ButtonUpdate);
    buttonRow_->addWidget(ButtonExit);
    // Virtual at click time, so the subclass's handlers run.
    onClick(ButtonReload, [this] { ButtonReloadClick(); });
    onClick(ButtonUpdate, [this] { ButtonUpdateClick(); });
    onClick(ButtonExit, [this] { ButtonExitClick(); });
}

void TVarEditor::showEvent(QShowEvent* event)
{
    moveToTabEnd({ButtonReload, ButtonUpdate, ButtonExit});
    TForm::showEvent(event);
}

void TVarEditor::ButtonExitClick()
{
    Close();
}

void TVarEditor::ChangeVar()
{
    changed = true;
}

bool TVarEditor::FormShortCut(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return: {
        if (!frmSelCon || !frmSelCon->UploadOnEnter)
            return false;
        QWidget* focused = focusWidget();
        if (focused == ButtonExit || focused == ButtonReload)
            return false;
        ButtonUpdateClick();
        return true;
    }
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_F1:
        ButtonUpdateClick();
        return true;
    case Qt::Key_F2:
    case Qt::Key_F5:
        if (!spectrumKeys)
            return false;
        if (forms::instReadSecHarm->isVisible())
            forms::calls.reloadSpectrum(this);
        return true;
    default:
        return false;
    }
}

bool TVarEditor::FormCloseQuery()
{
    if (!changed)
        return true;
    const bool yes = askYesNo(closeQuestion);
    if (yes)
        ButtonUpdateClick();
    if (!stayOpenWhileChanged)
        return true;
    const bool stay = yes && changed;
    changed = false;
    return !stay;
}

void TVarEditor::row(QGridLayout* grid, QWidget* caption, QWidget* control, QWidget* after)
{
    const int r = grid->rowCount();
    grid->addWidget(caption, r, 0);
    grid->addWidget(control, r, 1);
    if (after)
        grid->addWidget(after, r, 2);
}

void TVarEditor::watch(QLineEdit* edit)
{
    connect(edit, &QLineEdit::textChanged, this, [this] { ChangeVar(); });
}

void TVarEditor::watch(QComboBox* list)
{
    connect(list, &QComboBox::activated, this, [this] { ChangeVar(); });
}

void TVarEditor::watch(QDateTimeEdit* edit)
{
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] { ChangeVar(); });
}

namespace {

class FieldExitFilter : public QObject {
public:
    FieldExitFilter(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                guarded(handler_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void TVarEditor::onFieldExit(QLineEdit* edit, std::function<void()> handler)
{
    // Left for the Update button, the field is checked by the update, which
    // would show the same refusal a second time.
    edit->installEventFilter(new FieldExitFilter(edit, [this, handler = std::move(handler)] {
        if (QApplication::focusWidget() != ButtonUpdate)
            handler();
    }));
}

bool TVarEditor::succeeded(const std::function<bool()>& request)
{
    try {
        return request();
    } catch (...) {
        return false;
    }
}

bool TVarEditor::reportGet(const std::function<bool()>& get, const char* failure)
{
    const bool ok = succeeded(get);
    if (!ok)
        selCon().Alert("%s", failure);
    return ok;
}

bool TVarEditor::reportPut(const std::function<bool()>& put, const char* success, const char* failure)
{
    const bool ok = succeeded(put);
    if (ok)
        selCon().Notify("%s", success);
    else
        selCon().Alert("%s", failure);
    return ok;
}
