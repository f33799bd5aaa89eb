// The axis dialog of the plot windows. Its controls come with its own change;
// until then the window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TdlgMinMax : public TForm {
    Q_OBJECT
public:
    explicit TdlgMinMax(QWidget* parent = nullptr);
};

extern TdlgMinMax* dlgMinMax;
