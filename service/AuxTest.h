// The auxiliary-board test. Its controls come with its own change; until then
// the window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmAuxTest : public TForm {
    Q_OBJECT
public:
    explicit TfrmAuxTest(QWidget* parent = nullptr);
};

extern TfrmAuxTest* frmAuxTest;
