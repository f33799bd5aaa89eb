#include "kx6InstReadSecHarm.h"

TfrmInstReadSecHarm* frmInstReadSecHarm = nullptr;

TfrmInstReadSecHarm::TfrmInstReadSecHarm(QWidget* parent) : TForm(parent)
{
    setCaption("Second harmonic signal");
}
