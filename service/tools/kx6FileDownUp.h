// File download and upload: the current readings with their spectrum into a
// readings file, the whole variable set into a settings file, and a settings
// file into the analyser.
#pragma once

#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "kit/form_kit.h"
#include "kit/forms.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Writes every group of vars into the analyser (info, settings, guard, config,
// the gas lines in use, background), each with its save; stops at the first
// failure, a lost link included. written, when given, receives the names of
// the groups that went through.
bool uploadAllVariables(const InstrumentVars& vars, std::vector<std::string>* written = nullptr);

class TfrmFileDownUp : public TForm {
    Q_OBJECT
public:
    explicit TfrmFileDownUp(QWidget* parent = nullptr);

    void Button1Click();
    void Button7Click();
    void Button4Click();
    void ButtonExitClick();
    void ButtonDnldReadingsClick();
    void ButtonDnldSettingsClick();
    void ButtonUploadClick();
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* ButtonDnldReadings;
    QLabel* Label3;
    QLineEdit* Edit3;
    QPushButton* Button7;
    QPushButton* ButtonDnldSettings;
    QGroupBox* GroupBox2;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* Button4;
    QPushButton* ButtonUpload;
    QPushButton* ButtonExit;
    FileDialogRequest OpenDialog1;  // settings file to upload
    FileDialogRequest OpenDialog2;  // readings file to download into
    FileDialogRequest OpenDialog3;  // settings file to download into

protected:
    void FormShow() override;

private:
    // The live readings at the start of a transfer, put back at its end.
    ReadingsRecord savedReadings_{};
};
