/*
 * Registers the connection window through setSelCon while it exists and clears it on destruction.
 */
#include "kx6mainf.h"

TfrmSelCon* frmSelCon = nullptr;

TfrmSelCon::TfrmSelCon(QWidget* parent) : QWidget(parent)
{
    setSelCon(this);
}

TfrmSelCon::~TfrmSelCon()
{
    setSelCon(nullptr);
}
