#include "app_forms.h"

#include <QApplication>

#include "AuxTest.h"
#include "kx6ADControl.h"
#include "kx6About.h"
#include "kx6CalibrateInstrument.h"
#include "kx6ErrorLog.h"
#include "kx6FileDownUp.h"
#include "kx6GuardVar.h"
#include "kx6InfoVar.h"
#include "kx6InstReadGraph.h"
#include "kx6InstReadSecHarm.h"
#include "readings/kx6InstReadText.h"
#include "kx6InstrumentControl.h"
#include "kx6LineParams.h"
#include "kx6LogReadings.h"
#include "kx6MeasureConf.h"
#include "kx6MinMaxDlg.h"
#include "kx6ModemConnect.h"
#include "kx6Password.h"
#include "kx6ProgressBar.h"
#include "kx6SelLogVar.h"
#include "kx6SettingsVar.h"
#include "kx6TCPConfig.h"
#include "kx6TCPconnect.h"
#include "kx6mainf.h"
#include "kx6servicemenu.h"
#include "link/com_queue.h"

namespace {

template <class Form>
void create(Form*& global)
{
    global = new Form;
}

template <class Form>
void destroy(Form*& global)
{
    delete global;
    global = nullptr;
}

}  // namespace

void createAllForms()
{
    QApplication::setQuitOnLastWindowClosed(false);
    create(frmSelCon);
    create(frmTCPCon);
    create(frmPassword);
    create(frmServiceMenu);
    create(frmInfoVar);
    create(frmInstReadText);
    create(frmSettingsVar);
    create(frmInstReadGraph);
    create(dlgMinMax);
    create(frmLineParam);
    create(frmGuardVar);
    create(frmFileDownUp);
    create(frmLogReadings);
    create(frmMeasureConf);
    create(frmSelLogVar);
    create(frmErrorLog);
    create(frmInstReadSecHarm);
    create(frmInstrumentControl);
    create(frmCalibrateInstrument);
    create(frmModemCon);
    create(frmTCPConfig);
    create(frmAbout);
    create(frmADControl);
    create(frmProgressBar);
    setProgressDisplay(frmProgressBar);
    create(frmAuxTest);
    frmSelCon->show();
}

void destroyAllForms()
{
    // The worker threads must be gone before the windows they report to.
    stopConnectThread();
    destroy(frmAuxTest);
    setProgressDisplay(nullptr);
    destroy(frmProgressBar);
    destroy(frmADControl);
    destroy(frmAbout);
    destroy(frmTCPConfig);
    destroy(frmModemCon);
    destroy(frmCalibrateInstrument);
    destroy(frmInstrumentControl);
    destroy(frmInstReadSecHarm);
    destroy(frmErrorLog);
    destroy(frmSelLogVar);
    destroy(frmMeasureConf);
    destroy(frmLogReadings);
    destroy(frmFileDownUp);
    destroy(frmGuardVar);
    destroy(frmLineParam);
    destroy(dlgMinMax);
    destroy(frmInstReadGraph);
    destroy(frmSettingsVar);
    destroy(frmInstReadText);
    destroy(frmInfoVar);
    destroy(frmServiceMenu);
    destroy(frmPassword);
    destroy(frmTCPCon);
    destroy(frmSelCon);
}
