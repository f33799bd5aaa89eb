// The configuration editor. Its controls come with its own change; until then
// the window exists, captioned, so that the menus can open it.
#pragma once

#include "form_kit.h"

class TfrmMeasureConf : public TForm {
    Q_OBJECT
public:
    explicit TfrmMeasureConf(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

extern TfrmMeasureConf* frmMeasureConf;
