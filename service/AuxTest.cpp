/*
 * Defines the window's global pointer and a constructor that sets the caption.
 */
#include "AuxTest.h"

TfrmAuxTest* frmAuxTest = nullptr;

TfrmAuxTest::TfrmAuxTest(QWidget* parent) : TForm(parent)
{
    setCaption("AUX loopback test");
}
