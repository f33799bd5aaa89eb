#include "kx6MeasureConf.h"

#include <QComboBox>

#include <string>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "platform/registry.h"

TfrmMeasureConf* frmMeasureConf = nullptr;

namespace {

void fillUnitList(QComboBox* list, std::initializer_list<int> codes, const char* option, int fallback)
{
    for (int code : codes)
        list->addItem(toQ(unitToStr(code)), code);
    int chosen = 0;
    if (!regReadInt(option, chosen) || chosen == 0)
        chosen = fallback;
    list->setCurrentIndex(list->findData(chosen));
}

}  // namespace

TfrmMeasureConf::TfrmMeasureConf(QWidget* parent) : TForm(parent)
{
    setCaption(" Config");
    ComboBoxPUnit = new QComboBox(this);
    ComboBoxPUnit->setGeometry(240, 40, 70, 24);
    fillUnitList(ComboBoxPUnit, {UNIT_BAR, 17, 18, 19, 20, 21}, "UNIT_P_INPUT", UNIT_BAR);
    ComboBoxTUnit = new QComboBox(this);
    ComboBoxTUnit->setGeometry(240, 72, 70, 24);
    fillUnitList(ComboBoxTUnit, {UNIT_C, UNIT_K, UNIT_F}, "UNIT_T_INPUT", UNIT_C);
}

void TfrmMeasureConf::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Config");
}

int selectedUnitCode(const QComboBox* list)
{
    const QVariant code = list->currentData();
    return code.isValid() ? code.toInt() : -1;
}
