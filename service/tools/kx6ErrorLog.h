// The error-log window: the analyser's error kinds with their state and last
// ON and OFF times, saved to a text file, cleared on the analyser, and the
// manual-control window's two system-log actions.
#pragma once

#include <string>

#include "data/instrument_vars.h"
#include "kit/form_kit.h"
#include "kit/forms.h"

class QPushButton;
class QTableWidget;

class TfrmErrorLog : public TForm {
    Q_OBJECT
public:
    explicit TfrmErrorLog(QWidget* parent = nullptr);

    // Empties the grid and fills it from the analyser; false when the log did
    // not come.
    bool ReloadErrors();
    // Appends the flagged kinds to the file.
    void SaveErrors(const std::string& path);
    // The text of a grid cell; row 0 is the header, rows 1.. the kinds.
    std::string cellText(int row, int column) const;

    void ButtonReloadClick();
    void ButtonClearErrorsClick();
    void ButtonSaveErrorsClick();
    void ButtonSaveSyslogClick();
    void ButtonRewindSyslogClick();
    void ButtonExitClick();

    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    QTableWidget* StringGrid1;
    QPushButton* ButtonSaveSyslog;
    QPushButton* ButtonRewindSyslog;
    QPushButton* ButtonSaveErrors;
    QPushButton* ButtonReload;
    QPushButton* ButtonClearErrors;
    QPushButton* ButtonExit;

    ErrorLogRecord errorLog{};

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormResize();
    void setCell(int row, int column, const std::string& text);

    int nameColumnWidth_ = 0;
};
