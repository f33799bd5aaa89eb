// The log-variable selection window. Its controls come with its own change;
// until then the window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmSelLogVar : public TForm {
    Q_OBJECT
public:
    explicit TfrmSelLogVar(QWidget* parent = nullptr);
};

extern TfrmSelLogVar* frmSelLogVar;
