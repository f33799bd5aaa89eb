// The axis dialog of both plot windows: edits one axis range at a time.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kit/form_kit.h"
#include "kit/forms.h"

// What the dialog edits, kept in its Tag: 0..3 a trend plot's y range, else
// one of these.
enum AxisTag : int {
    AXIS_SPECTRUM_Y = 10,
    AXIS_SPECTRUM_X = 11,
    AXIS_TREND_TIME = 16,
};

class TdlgMinMax : public TForm {
    Q_OBJECT
public:
    explicit TdlgMinMax(QWidget* parent = nullptr);

    void OKBtnClick();
    void CancelBtnClick();
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    QLabel* Label1;  // "Min:"
    QLabel* Label2;  // "Max:"
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void FormShow() override;
    void FormClose() override;
};

// One dialog serves both windows: while it is open an axis click says
// "Dialog box already active." and focuses it; true then.
bool axisDialogBusy();
