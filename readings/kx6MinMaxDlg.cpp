#include "kx6MinMaxDlg.h"

TdlgMinMax* dlgMinMax = nullptr;

TdlgMinMax::TdlgMinMax(QWidget* parent) : TForm(parent)
{
    setCaption("Set axis values");
}
