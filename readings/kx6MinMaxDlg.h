// The axis dialog of both plot windows: edits one axis range at a time.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kit/form_kit.h"
#include "kit/forms.h"

// Tag: 0..3 a trend plot's y range, 16 the trend time window, 10 and 11 the
// spectrum's y and x range.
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
