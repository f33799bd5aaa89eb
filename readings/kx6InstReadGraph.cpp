#include "kx6InstReadGraph.h"

TfrmInstReadGraph* frmInstReadGraph = nullptr;

TfrmInstReadGraph::TfrmInstReadGraph(QWidget* parent) : TForm(parent)
{
    setCaption("Plot readings");
}
