// Every window of the program, once, in the order the program makes them: the
// connection window first, which makes it the main window; a form may use those
// made before it, so they are removed in the reverse order. A row names the
// form's class, its global, and the type and name of its handle in `forms`:
//
//     KX_FORM(Class, global, HandleType, handle)
//
// The handles, the globals, the making and removal of the forms and the tests
// that visit every window all come from this list, so a window added here is
// everywhere.
#pragma once

#define KX_FORMS(KX_FORM)                                                               \
    KX_FORM(TfrmSelCon, frmSelCon, TForm, connection)                                   \
    KX_FORM(TfrmTCPCon, frmTCPCon, TForm, tcpConnect)                                   \
    KX_FORM(TfrmPassword, frmPassword, TForm, password)                                 \
    KX_FORM(TfrmServiceMenu, frmServiceMenu, TForm, serviceMenu)                        \
    KX_FORM(TfrmInfoVar, frmInfoVar, TForm, infoVar)                                    \
    KX_FORM(TfrmInstReadText, frmInstReadText, TForm, instReadText)                     \
    KX_FORM(TfrmSettingsVar, frmSettingsVar, TForm, settingsVar)                        \
    KX_FORM(TfrmInstReadGraph, frmInstReadGraph, TForm, instReadGraph)                  \
    KX_FORM(TdlgMinMax, dlgMinMax, TForm, minMaxDlg)                                    \
    KX_FORM(TfrmLineParam, frmLineParam, TForm, lineParam)                              \
    KX_FORM(TfrmGuardVar, frmGuardVar, TForm, guardVar)                                 \
    KX_FORM(TfrmFileDownUp, frmFileDownUp, TForm, fileDownUp)                           \
    KX_FORM(TfrmLogReadings, frmLogReadings, TForm, logReadings)                        \
    KX_FORM(TfrmMeasureConf, frmMeasureConf, TForm, measureConf)                        \
    KX_FORM(TfrmSelLogVar, frmSelLogVar, TForm, selLogVar)                              \
    KX_FORM(TfrmErrorLog, frmErrorLog, TForm, errorLog)                                 \
    KX_FORM(TfrmInstReadSecHarm, frmInstReadSecHarm, TForm, instReadSecHarm)            \
    KX_FORM(TfrmInstrumentControl, frmInstrumentControl, TForm, instrumentControl)      \
    KX_FORM(TfrmCalibrateInstrument, frmCalibrateInstrument, TForm, calibrateInstrument) \
    KX_FORM(TfrmModemCon, frmModemCon, TForm, modemConnect)                             \
    KX_FORM(TfrmTCPConfig, frmTCPConfig, TForm, tcpConfig)                              \
    KX_FORM(TfrmAbout, frmAbout, TForm, about)                                          \
    KX_FORM(TfrmADControl, frmADControl, TForm, outputs)                                \
    KX_FORM(TfrmProgressBar, frmProgressBar, QWidget, progress)                         \
    KX_FORM(TfrmAuxTest, frmAuxTest, TForm, auxTest)
