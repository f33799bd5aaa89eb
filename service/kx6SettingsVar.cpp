#include "kx6SettingsVar.h"

TfrmSettingsVar* frmSettingsVar = nullptr;

TfrmSettingsVar::TfrmSettingsVar(QWidget* parent) : TForm(parent)
{
    setCaption(" Settings variables");
}
