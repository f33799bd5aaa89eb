#include "kx6MinMaxDlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

#include "data/assign.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6graph.h"

bool axisDialogBusy()
{
    // dlgMinMax is used without a null test, so the dialog must have been created before an axis
    // click can ask.
    if (!dlgMinMax->isVisible())
        return false;
    forms::selCon->Alert("Dialog box already active.");
    dlgMinMax->activateWindow();
    return true;
}

TdlgMinMax::TdlgMinMax(QWidget* parent) : TForm(parent)
{
    setCaption("Set axis values");
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::StyledPanel);
    Label2 = new QLabel(QStringLiteral("Max:"), bevel);
    Edit2 = new QLineEdit(bevel);
    Label1 = new QLabel(QStringLiteral("Min:"), bevel);
    Edit1 = new QLineEdit(bevel);
    Label2->setBuddy(Edit2);
    Label1->setBuddy(Edit1);
    auto* fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(Edit2, 0, 1);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(Edit1, 1, 1);
    bevel->setLayout(fields);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    onClick(OKBtn, [this] { OKBtnClick(); });
    onClick(CancelBtn, [this] { CancelBtnClick(); });
    onEnter(Edit1, [this] { OKBtnClick(); });
    onEnter(Edit2, [this] { OKBtnClick(); });
    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* content = new QVBoxLayout;
    content->addWidget(bevel);
    content->addLayout(buttons);
    setFixedLayout(this, content, QSize(192, 128));
}

void TdlgMinMax::FormShow()
{
    const bool bothEnds = Tag != AXIS_TREND_TIME;
    Edit2->setEnabled(bothEnds);
    Label2->setEnabled(bothEnds);
    centreOnScreen(this);
    (bothEnds ? Edit2 : Edit1)->setFocus();
}

namespace {

// A value the axis's float cannot hold ("nan", "inf", "1e39") is refused with
// the range message, and the field takes the focus again.
bool axisValueFits(float value, const char* name, QLineEdit* edit)
{
    if (std::isfinite(value))
        return true;
    forms::selCon->Alert("'%s' must be in the range [%.1e-%.1e]", name, double(-FLT_MAX), double(FLT_MAX));
    edit->setFocus();
    edit->selectAll();
    return false;
}

}  // namespace

void TdlgMinMax::OKBtnClick()
{
    float low = 0;
    float high = 0;
    assignFloat(low, fromQ(Edit1->text()));
    assignFloat(high, fromQ(Edit2->text()));
    // Max stands first in the dialog; the time window has only Min.
    if ((Tag != AXIS_TREND_TIME && !axisValueFits(high, "Max", Edit2)) || !axisValueFits(low, "Min", Edit1))
        return;
    // Stored as typed: a reversed or empty range shows "Error in range".
    if (Tag >= 0 && Tag <= 3) {
        plotSettings.ymin[Tag] = low;
        plotSettings.ymax[Tag] = high;
    } else if (Tag == AXIS_TREND_TIME) {
        plotSettings.window = low;
    } else if (Tag == AXIS_SPECTRUM_Y) {
        spectrumLimits.ymin = low;
        spectrumLimits.ymax = high;
    } else if (Tag == AXIS_SPECTRUM_X) {
        spectrumLimits.xmin = low;
        spectrumLimits.xmax = high;
    }
    Close();
}

void TdlgMinMax::CancelBtnClick()
{
    // Nothing is stored, so the plot is drawn again with its old limits.
    Close();
}

bool TdlgMinMax::FormShortCut(int key, Qt::KeyboardModifiers)
{
    // Escape acts like Cancel.
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

void TdlgMinMax::FormClose()
{
    // The window that opened the dialog is usable again and shows the range.
    if (Tag == AXIS_SPECTRUM_Y || Tag == AXIS_SPECTRUM_X) {
        frmInstReadSecHarm->setEnabled(true);
        frmInstReadSecHarm->activateWindow();
        frmInstReadSecHarm->Redraw();
    } else {
        frmInstReadGraph->setEnabled(true);
        frmInstReadGraph->activateWindow();
        frmInstReadGraph->DrawPlots();
    }
}
