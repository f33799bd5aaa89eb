// The info editor. Its controls come with its own change; until then the window
// exists, captioned, so that the menus can open it.
#pragma once

#include "form_kit.h"

class TfrmInfoVar : public TForm {
    Q_OBJECT
public:
    explicit TfrmInfoVar(QWidget* parent = nullptr);
};

extern TfrmInfoVar* frmInfoVar;
