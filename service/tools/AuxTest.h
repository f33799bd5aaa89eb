// The auxiliary-board loop-back test: the analyser drives each output of the
// board into its own inputs and logs the outcome; this window runs the steps,
// evaluates the log of the run, shows a verdict per current loop and relay and
// saves the report.
#pragma once

#include <array>
#include <string>

#include "kit/form_kit.h"
#include "kit/forms.h"
#include "service/tools/AuxTest_rules.h"

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TfrmAuxTest : public TForm {
    Q_OBJECT
public:
    explicit TfrmAuxTest(QWidget* parent = nullptr);

    // Runs the steps and evaluates the log; readings and output writes pause
    // meanwhile.
    void RunTest();
    // 1 passed, 0 failed, -1 the log did not open (memo and results unchanged).
    int EvaluateLog(const std::string& path, QPlainTextEdit* memo, bool logSaved);

    void ButtonSaveClick();
    void ButtonRepeatClick();
    void ButtonExitClick();
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    // The text of a grid cell, row 0 the head row.
    static std::string cellText(const QTableWidget* grid, int row, int column);

    QPlainTextEdit* Memo1;
    QTableWidget* StringGridPLS;
    QTableWidget* StringGridRelays;
    QPushButton* ButtonSave;
    QPushButton* ButtonRepeat;
    QPushButton* ButtonExit;
    FileDialogRequest SaveDialog1;

    std::array<bool, AUX_LOOPS> loopResult{};
    std::array<bool, AUX_RELAYS> relayResult{};
    // False after a run whose system log could not be stored: no verdict.
    bool judged = true;

protected:
    void FormShow() override;

private:
    void FillGrids();
};
