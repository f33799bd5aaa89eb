// The trend-graph window. Its controls come with its own change; until then the
// window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmInstReadGraph : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstReadGraph(QWidget* parent = nullptr);
};

extern TfrmInstReadGraph* frmInstReadGraph;
