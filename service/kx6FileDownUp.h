// File download and upload. Its controls come with its own change; until then
// the window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmFileDownUp : public TForm {
    Q_OBJECT
public:
    explicit TfrmFileDownUp(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

extern TfrmFileDownUp* frmFileDownUp;
