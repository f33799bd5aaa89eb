// The gas-line editor. Its controls come with its own change; until then the
// window exists, captioned with the line its Tag names, so that the menus can
// open it.
#pragma once

#include "kit/form_kit.h"

class TfrmLineParam : public TForm {
    Q_OBJECT
public:
    explicit TfrmLineParam(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

extern TfrmLineParam* frmLineParam;
