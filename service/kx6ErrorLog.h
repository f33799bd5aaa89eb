// The error-log window. Its controls come with its own change; until then the
// window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmErrorLog : public TForm {
    Q_OBJECT
public:
    explicit TfrmErrorLog(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

extern TfrmErrorLog* frmErrorLog;
