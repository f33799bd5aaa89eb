// The configuration editor. So far it carries only its two unit lists, which
// also choose the units the measurement window shows.
#pragma once

#include "kit/form_kit.h"

class QComboBox;

class TfrmMeasureConf : public TForm {
    Q_OBJECT
public:
    explicit TfrmMeasureConf(QWidget* parent = nullptr);

    // Items show the unit's name and carry its code; the selection comes from
    // UNIT_P_INPUT / UNIT_T_INPUT (missing or 0: Bar / C). A stored code that
    // is not in its list leaves the list without a selection.
    QComboBox* ComboBoxPUnit;
    QComboBox* ComboBoxTUnit;

protected:
    void FormShow() override;
};

extern TfrmMeasureConf* frmMeasureConf;

// The code attached to the selected item; -1 when nothing is selected.
int selectedUnitCode(const QComboBox* list);
