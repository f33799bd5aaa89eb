// The guard editor. Its controls come with its own change; until then the
// window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmGuardVar : public TForm {
    Q_OBJECT
public:
    explicit TfrmGuardVar(QWidget* parent = nullptr);
};

extern TfrmGuardVar* frmGuardVar;
