#include "kx6InfoVar.h"

TfrmInfoVar* frmInfoVar = nullptr;

TfrmInfoVar::TfrmInfoVar(QWidget* parent) : TForm(parent)
{
    setCaption(" Info variables");
}
