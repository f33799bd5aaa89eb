#include "kx6About.h"

TfrmAbout* frmAbout = nullptr;

TfrmAbout::TfrmAbout(QWidget* parent) : TForm(parent)
{
    setCaption("About");
}
