// The second-harmonic spectrum window. Its controls come with its own change;
// until then the window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmInstReadSecHarm : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstReadSecHarm(QWidget* parent = nullptr);
};

extern TfrmInstReadSecHarm* frmInstReadSecHarm;
