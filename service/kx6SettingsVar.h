// The settings editor. Its controls come with its own change; until then the
// window exists, captioned, so that the menus can open it.
#pragma once

#include "form_kit.h"

class TfrmSettingsVar : public TForm {
    Q_OBJECT
public:
    explicit TfrmSettingsVar(QWidget* parent = nullptr);
};

extern TfrmSettingsVar* frmSettingsVar;
