/*
 * Builds the configuration window's pressure and temperature unit lists and reads back the unit
 * chosen in one of them. The constructor fills both through one helper, which selects the unit
 * stored in the registry.
 */
#include "kx6MeasureConf.h"

#include <QComboBox>
#include <QGridLayout>

#include <string>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "kit/form_layout.h"
#include "platform/registry.h"

TfrmMeasureConf* frmMeasureConf = nullptr;

namespace {

void fillUnitList(QComboBox* list, std::initializer_list<int> codes, const char* option, int fallback)
{
    for (int code : codes)
        list->addItem(toQ(unitToStr(code)), code);
    int chosen = 0;
    // A failed read and a stored 0 both take the fallback. A stored 18 selects the third pressure
    // item.
    if (!regReadInt(option, chosen) || chosen == 0)
        chosen = fallback;
    list->setCurrentIndex(list->findData(chosen));
}

}  // namespace

TfrmMeasureConf::TfrmMeasureConf(QWidget* parent) : TForm(parent)
{
    setCaption(" Config");
    ComboBoxPUnit = new QComboBox(this);
    ComboBoxPUnit->setMinimumSize(70, 24);
    fillUnitList(ComboBoxPUnit, {UNIT_BAR, 17, 18, 19, 20, 21}, "UNIT_P_INPUT", UNIT_BAR);
    ComboBoxTUnit = new QComboBox(this);
    ComboBoxTUnit->setMinimumSize(70, 24);
    fillUnitList(ComboBoxTUnit, {UNIT_C, UNIT_K, UNIT_F}, "UNIT_T_INPUT", UNIT_C);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 40, 112, 16);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->addWidget(ComboBoxPUnit, 0, 1);
    grid->addWidget(ComboBoxTUnit, 1, 1);
    grid->setRowStretch(2, 1);
    setFixedLayout(this, grid, QSize(422, 368));
}

void TfrmMeasureConf::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Config");
}

int selectedUnitCode(const QComboBox* list)
{
    // Without a selection currentData is an invalid QVariant, and toInt alone would turn that into
    // 0 instead of -1.
    const QVariant code = list->currentData();
    return code.isValid() ? code.toInt() : -1;
}
