/*
 * Builds and removes the program's windows from one list, KX_FORMS, which is expanded once to
 * create them and once to delete them. Creation fills the handles in the forms namespace, then
 * linkForms installs the callbacks through which windows reach each other. Removal first stops the
 * connect thread and detaches the progress display, then deletes from the end of the list.
 */
#include "app_forms.h"

#include <QApplication>
#include <QFrame>

#include <iterator>
#include <type_traits>

#include "kit/forms.h"
#include "link/com_queue.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6InstReadText.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6MinMaxDlg.h"
#include "readings/kx6SelLogVar.h"
#include "service/connection/kx6ModemConnect.h"
#include "service/connection/kx6Password.h"
#include "service/connection/kx6ProgressBar.h"
#include "service/connection/kx6TCPconnect.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6GuardVar.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6SettingsVar.h"
#include "service/editors/kx6TCPConfig.h"
#include "service/editors/var_editor.h"
#include "service/tools/AuxTest.h"
#include "service/tools/kx6ADControl.h"
#include "service/tools/kx6About.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "service/tools/kx6ErrorLog.h"
#include "service/tools/kx6FileDownUp.h"
#include "service/tools/kx6InstrumentControl.h"

namespace {

// Its handle is set as soon as a form exists: the forms made after it may use
// it while they are made.
template <class Form, class Handle>
void make(Handle*& handle)
{
    Form* form = new Form;
    handle = form;
    // Decided at compile time: only a form derived from SelConShared is also stored under its
    // shared base type.
    if constexpr (std::is_base_of_v<SelConShared, Form>)
        forms::selCon = form;
}

// The calls one folder's windows make on the other's.
void linkForms()
{
    // The lambdas look up the window globals when called, not here, so they must not be called
    // before the forms exist or after they are deleted.
    forms::Calls& calls = forms::calls;
    calls.temperatureUnit = [] { return selectedUnitCode(frmMeasureConf->ComboBoxTUnit); };
    calls.pressureUnit = [] { return selectedUnitCode(frmMeasureConf->ComboBoxPUnit); };
    calls.openConfiguration = [](forms::ConfigList list) { frmMeasureConf->openAt(list); };
    calls.openMeasurementAsMainWindow = [] {
        frmInstReadText->show();
        setTag(frmInstReadText->Panel8, 1);
        frmInstReadText->SpeedButton1Click();
    };
    calls.restoreNormalMode = restoreNormalMode;
    calls.brand = [] { return selConState.brand; };
    calls.refreshCalibrationTable = [] {
        // A hidden calibration window is left alone.
        if (frmCalibrateInstrument->isVisible())
            frmCalibrateInstrument->RefreshTable();
    };
    calls.reloadSpectrum = [](TForm*) { frmInstReadSecHarm->ButtonReloadClick(); };
    calls.stopInputsReader = [] { frmADControl->StopReader(); };
}

}  // namespace

void createAllForms()
{
    // Windows are hidden and shown in turn, as when the connection window gives way to the
    // password window. Qt must not end the program when the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
#define KX_MAKE_FORM(Class, global, HandleType, handle) make<Class>(forms::handle);
    KX_FORMS(KX_MAKE_FORM)
#undef KX_MAKE_FORM
    setProgressDisplay(frmProgressBar);
    // Comes after the list is complete, since the calls reach into several of its forms.
    linkForms();
    frmSelCon->show();
}

void destroyAllForms()
{
    // The worker threads must be gone before the windows they report to.
    stopConnectThread();
    // Detached before the progress window is deleted, so that no pointer to it stays behind.
    setProgressDisplay(nullptr);
    using Removal = void (*)();
    // One captureless lambda for each list entry, in creation order. The table exists because a
    // macro list expands only forwards, while the deletion has to run backwards.
    static constexpr Removal removals[] = {
#define KX_REMOVE_FORM(Class, global, HandleType, handle) \
    [] {                                                  \
        delete global.get();                              \
        forms::handle = nullptr;                          \
    },
        KX_FORMS(KX_REMOVE_FORM)
#undef KX_REMOVE_FORM
    };
    for (auto removal = std::rbegin(removals); removal != std::rend(removals); ++removal)
        (*removal)();
    forms::clear();
}
