// What every variable editor shares: the three buttons, the change flag, the
// keys, the close question, the caption with the serial number, and the small
// helpers that move texts and checked numbers between the controls and the
// variable image.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/enums.h"
#include "kit/form_kit.h"
#include "service/editors/var_editor_rules.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QString;
class QTimeEdit;

// The edit's text as 8-bit bytes.
std::string editText(const QLineEdit* edit);

// A limit that holds back the user's typing only, as the analyser's longer
// texts must survive a fill and an update unchanged: QLineEdit's own limit also
// cuts a text set from code. A longer text raises the edit's limit to its
// length, and the limit follows it down as the user shortens it.
void setTypingLimit(QLineEdit* edit, int limit);
// setText that keeps the whole text whatever the typing limit.
void setWholeText(QLineEdit* edit, const QString& text);

// An edit and the text of the editor's field record that it shows.
template <typename Fields>
struct FieldEdit {
    QLineEdit* edit;
    std::string Fields::*text;
};

template <typename Fields>
void fillEdits(const std::vector<FieldEdit<Fields>>& edits, const Fields& fields)
{
    for (const FieldEdit<Fields>& e : edits)
        setWholeText(e.edit, toQ(fields.*e.text));
}

template <typename Fields>
void readEdits(const std::vector<FieldEdit<Fields>>& edits, Fields& fields)
{
    for (const FieldEdit<Fields>& e : edits)
        fields.*e.text = editText(e.edit);
}

// A date and a time picker that show an analyser time: they offer only the
// moments it can hold, and the time's range follows the date on the last day.
void limitToInstrumentTime(QDateEdit* date, QTimeEdit* time);
// Such a pair side by side on a panel of their own: the date with a calendar
// drop-down in the short date format, the time as "HH:mm:ss".
QWidget* newInstrumentTimePickers(QWidget* parent, QDateEdit*& date, QTimeEdit*& time);
void setPickers(QDateEdit* date, QTimeEdit* time, const CivilTime& moment);
CivilTime pickersMoment(const QDateEdit* date, const QTimeEdit* time);

// The serial number of the image ("%lu") followed by the suffix.
std::string serialCaption(const char* suffix);


class TVarEditor : public TForm {
    Q_OBJECT
public:
    TVarEditor(const char* reloadCaption, QWidget* parent = nullptr);

    // Get the group, fill the controls, clear the change flag.
    virtual void ButtonReloadClick() = 0;
    // Check and store the values, send the group.
    virtual void ButtonUpdateClick() = 0;
    void ButtonExitClick();
    void ChangeVar();

    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    bool changed = false;

    QPushButton* ButtonReload;
    QPushButton* ButtonUpdate;
    QPushButton* ButtonExit;

protected:
    bool FormCloseQuery() override;
    // The fields come first in the tab order, the three buttons after them.
    void showEvent(QShowEvent* event) override;

    // The row of the three buttons, for the subclass's layout.
    QHBoxLayout* buttonRow() const { return buttonRow_; }
    // A row of a page's grid: the caption, the control and what follows it.
    static void row(QGridLayout* grid, QWidget* caption, QWidget* control, QWidget* after = nullptr);

    // Change handlers: user edits of texts, list choices and dates set the flag.
    void watch(QLineEdit* edit);
    void watch(QComboBox* list);
    void watch(QDateTimeEdit* edit);

    // Runs handler (inside the guard) when the edit loses the focus to another
    // control of this window; a box or another window taking it is no exit.
    void onFieldExit(QLineEdit* edit, std::function<void()> handler);

    // A request that throws (a reconnect that gave up) has failed as one that
    // returned false: the link has shown or traced its own part, and the
    // window's own message says the rest, in place of the exception's box.
    static bool succeeded(const std::function<bool()>& request);
    // Runs the get and Alerts the window's message when it failed; the window
    // then fills from the image all the same. Returns whether it got it.
    static bool reportGet(const std::function<bool()>& get, const char* failure);
    // Runs the put: Notify or Alert; returns whether it went through.
    static bool reportPut(const std::function<bool()>& put, const char* success, const char* failure);

    std::string closeQuestion = "Upload changes to instrument?";
    // The settings and gas-line editors stay open when the flag survives the
    // update of the close question, and clear it so that the next close closes.
    bool stayOpenWhileChanged = false;
    // F2 and F5 reload the spectrum window.
    bool spectrumKeys = false;

private:
    QHBoxLayout* buttonRow_;
};
