#include "kx6SelLogVar.h"

TfrmSelLogVar* frmSelLogVar = nullptr;

TfrmSelLogVar::TfrmSelLogVar(QWidget* parent) : TForm(parent)
{
    setCaption("Logging variables");
}
