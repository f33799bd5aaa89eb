/*
 * Owns the lifetime of the program's windows through their global pointers. Creation goes from the
 * connection window to the test window, and only then does linkForms install the callbacks through
 * which the window folders reach each other. Removal stops the connection thread, deletes the
 * windows in the opposite order and clears the shared calls last. Forms that other folders use
 * also have a handle in the forms namespace, which has to be set and cleared together with the
 * global.
 */
#include "app_forms.h"

#include <QApplication>
#include <QFrame>

#include "kit/forms.h"
#include "link/com_queue.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6MinMaxDlg.h"
#include "readings/kx6SelLogVar.h"
#include "service/AuxTest.h"
#include "service/kx6ADControl.h"
#include "service/kx6About.h"
#include "service/kx6CalibrateInstrument.h"
#include "service/kx6ErrorLog.h"
#include "service/kx6FileDownUp.h"
#include "service/kx6GuardVar.h"
#include "service/kx6InfoVar.h"
#include "service/kx6InstrumentControl.h"
#include "service/kx6LineParams.h"
#include "service/kx6MeasureConf.h"
#include "service/kx6ModemConnect.h"
#include "service/kx6Password.h"
#include "service/kx6ProgressBar.h"
#include "service/kx6SettingsVar.h"
#include "service/kx6TCPConfig.h"
#include "service/kx6TCPconnect.h"
#include "service/kx6mainf.h"
#include "service/kx6servicemenu.h"
#include "service/var_editor.h"

namespace {

// The global is assigned only once the constructor has returned, so a form cannot reach itself
// through it while it is being built. The form gets no parent, which leaves its deletion to
// destroy.
template <class Form>
void create(Form*& global)
{
    global = new Form;
}

// The global still points to the form while its destructor runs and becomes null afterwards.
// Deleting a null pointer does nothing, so a form that was never made needs no check.
template <class Form>
void destroy(Form*& global)
{
    delete global;
    global = nullptr;
}

// A form that the other folder's windows reach: its handle is set as soon as
// it exists, since the forms made after it may use it while they are made.
template <class Form, class Handle>
void create(Form*& global, Handle*& handle)
{
    create(global);
    handle = global;
}

// The handle is cleared before the deletion, so code that runs during the form's destructor no
// longer reaches it through the handle.
template <class Form, class Handle>
void destroy(Form*& global, Handle*& handle)
{
    handle = nullptr;
    destroy(global);
}

// The calls one folder's windows make on the other's.
void linkForms()
{
    // The lambdas capture nothing and read the globals when they are called, not when they are
    // installed here.
    forms::Calls& calls = forms::calls;
    calls.temperatureUnit = [] { return selectedUnitCode(frmMeasureConf->ComboBoxTUnit); };
    calls.pressureUnit = [] { return selectedUnitCode(frmMeasureConf->ComboBoxPUnit); };
    calls.openConfiguration = [](forms::ConfigList list) { frmMeasureConf->openAt(list); };
    calls.openMeasurementAsMainWindow = [] {
        frmInstReadText->show();
        // The tag is set before the click handler is called, so the handler already finds it at 1.
        setTag(frmInstReadText->Panel8, 1);
        frmInstReadText->SpeedButton1Click();
    };
    calls.restoreNormalMode = restoreNormalMode;
    calls.brand = [] { return int(brand); };
    calls.refreshCalibrationTable = [] {
        // A hidden table is left as it is; only a visible one is brought up to date.
        if (frmCalibrateInstrument->isVisible())
            frmCalibrateInstrument->RefreshTable();
    };
    // frmSelCon is used at once here, so it must exist before linkForms runs. It also outlives
    // frmADControl in destroyAllForms, and a stop requested between the two deletions finds the
    // null pointer and does nothing.
    frmSelCon->addWorkerStop([] {
        if (frmADControl)
            frmADControl->StopReader();
    });
    spectrumWindowReload = [](TForm*) {
        if (frmInstReadSecHarm)
            frmInstReadSecHarm->ButtonReloadClick();
    };
}

}  // namespace

void createAllForms()
{
    // By default Qt quits when the last visible window closes, which could happen while one window
    // gives way to another.
    QApplication::setQuitOnLastWindowClosed(false);
    create(frmSelCon, forms::selCon);
    create(frmTCPCon);
    create(frmPassword);
    create(frmServiceMenu, forms::serviceMenu);
    create(frmInfoVar);
    create(frmInstReadText, forms::instReadText);
    create(frmSettingsVar);
    create(frmInstReadGraph, forms::instReadGraph);
    create(dlgMinMax, forms::minMaxDlg);
    create(frmLineParam, forms::lineParam);
    create(frmGuardVar);
    create(frmFileDownUp, forms::fileDownUp);
    create(frmLogReadings, forms::logReadings);
    create(frmMeasureConf, forms::measureConf);
    create(frmSelLogVar, forms::selLogVar);
    create(frmErrorLog, forms::errorLog);
    create(frmInstReadSecHarm, forms::instReadSecHarm);
    create(frmInstrumentControl, forms::instrumentControl);
    create(frmCalibrateInstrument, forms::calibrateInstrument);
    create(frmModemCon);
    create(frmTCPConfig, forms::tcpConfig);
    create(frmAbout, forms::about);
    create(frmADControl);
    create(frmProgressBar);
    // The progress display is registered as soon as its form exists and, in destroyAllForms,
    // withdrawn before that form is deleted, so it never points to a deleted window.
    setProgressDisplay(frmProgressBar);
    create(frmAuxTest);
    linkForms();
    frmSelCon->show();
}

// A form added to createAllForms needs its line at the mirrored place here, with the same handle
// if it has one.
void destroyAllForms()
{
    // The worker threads must be gone before the windows they report to.
    stopConnectThread();
    destroy(frmAuxTest);
    setProgressDisplay(nullptr);
    destroy(frmProgressBar);
    destroy(frmADControl);
    destroy(frmAbout, forms::about);
    destroy(frmTCPConfig, forms::tcpConfig);
    destroy(frmModemCon);
    destroy(frmCalibrateInstrument, forms::calibrateInstrument);
    destroy(frmInstrumentControl, forms::instrumentControl);
    destroy(frmInstReadSecHarm, forms::instReadSecHarm);
    destroy(frmErrorLog, forms::errorLog);
    destroy(frmSelLogVar, forms::selLogVar);
    destroy(frmMeasureConf, forms::measureConf);
    destroy(frmLogReadings, forms::logReadings);
    destroy(frmFileDownUp, forms::fileDownUp);
    destroy(frmGuardVar);
    destroy(frmLineParam, forms::lineParam);
    destroy(dlgMinMax, forms::minMaxDlg);
    destroy(frmInstReadGraph, forms::instReadGraph);
    destroy(frmSettingsVar);
    destroy(frmInstReadText, forms::instReadText);
    destroy(frmInfoVar);
    destroy(frmServiceMenu, forms::serviceMenu);
    destroy(frmPassword);
    destroy(frmTCPCon);
    destroy(frmSelCon, forms::selCon);
    forms::clear();
}
