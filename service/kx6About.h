// The About window. Its controls come with its own change; until then the
// window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmAbout : public TForm {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
};

extern TfrmAbout* frmAbout;
