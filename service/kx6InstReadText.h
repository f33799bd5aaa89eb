// The measurement window. Its readings come with their own change; until then
// the window exists, captioned, starts the readings timer when shown and keeps
// its exit roads: in user mode it is the program's main window.
#pragma once

#include "form_kit.h"

class QFrame;

class TfrmInstReadText : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstReadText(QWidget* parent = nullptr);

    // The extra-readings toggle.
    void SpeedButton1Click() {}

    QFrame* Panel8;

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;
};

extern TfrmInstReadText* frmInstReadText;

// Requests the Normal measure mode back when this program changed it.
void restoreNormalMode();
