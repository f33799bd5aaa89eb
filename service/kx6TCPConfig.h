// The analyser's network settings editor. Its controls come with its own
// change; until then the window exists, captioned, so that the menus can open
// it.
#pragma once

#include "kit/form_kit.h"

class TfrmTCPConfig : public TForm {
    Q_OBJECT
public:
    explicit TfrmTCPConfig(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

extern TfrmTCPConfig* frmTCPConfig;
