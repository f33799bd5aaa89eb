#include "kx6GuardVar.h"

TfrmGuardVar* frmGuardVar = nullptr;

TfrmGuardVar::TfrmGuardVar(QWidget* parent) : TForm(parent)
{
    setCaption(" Guard variables");
}
