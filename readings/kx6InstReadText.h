// The measurement window: the latest readings record as text, the measure-mode
// switch, the screen update period, the three user preferences and the buttons
// of the tool windows. In user mode it is the program's main window.
#pragma once

#include <cstdint>
#include <string>

#include "kit/form_kit.h"
#include "kit/forms.h"
#include "readings/readings_text.h"

class QAction;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;

class TfrmInstReadText : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstReadText(QWidget* parent = nullptr);

    // The refresh the readings timer calls while the window is visible.
    void ShowReadings();
    // 0 sent and accepted (or nothing to send), 1 the same after the analyser's
    // mode differed from the setting, 2 locked by the AUX inputs, 3 transmission
    // failed, 4 another status.
    int ChangeMeasureMode(int mode);
    // The extra-readings toggle; its state is the Tag of Panel8.
    void SpeedButton1Click();

    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    void ButtonExitClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button7Click();
    void Button8Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void ButtonGasParamClick();
    void LinenoSelect(QAction* sender);
    void LabelGasTempClick();
    void LabelGasPressClick();
    void LabelDryConvtClick();
    void MeasureModeClick();
    void MeasureModeExit();
    void ButtonUpdatePeriodClick();
    void EditUpdatePeriodExit();
    void NotifyOnOkClick(QAction* sender);
    void UploadOnEnterClick(QAction* sender);
    void PlotLineWidthClick(QAction* sender);

    // Unit data.
    int measureModeSetting = 0;  // 0 Normal, 1 Zero, 2 Span, 3 Maintenance
    int hiddenLineCount = 0;     // trailing gas lines left out in user mode
    std::int64_t nextShowTime = 0;  // monotonic seconds; no refresh before it
    std::string gasName[3];
    std::string unitName[3];
    std::string nameSuffix[3];
    char lineConcFormat[3][20] = {};

    QMenuBar* MainMenu1;
    QMenu* Preferences;
    QMenu* prefNotifyOnOK;
    QAction* notifyFalse;
    QAction* notifyTrue;
    QMenu* prefUploadOnEnter;
    QAction* uploadFalse;
    QAction* uploadTrue;
    QMenu* prefPlotLineWidth;
    QAction* N12;
    QAction* N22;
    QAction* N32;
    QAction* N42;

    QLabel* Label70;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label71;
    QLabel* Label35;
    QPushButton* ButtonMeasureMode;
    QLabel* LabelMeasureMode;
    QComboBox* ComboBoxMeasureMode;

    QFrame* Panel9;
    QLabel* Label78;  // "Line width"
    QLabel* Label79;  // "Line position"
    QLabel* Label80;  // "Line amplitude"
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* Panel4;
    // Label3..Label30: seven rows of each column, top to bottom.
    QLabel* column[4][7];
    QLabel* label(int number) const;  // Label3 .. Label30 by number

    QLabel* LabelTransmisCapt;
    QLabel* LabelTransmisVal;
    QLabel* LabelGasTempCapt;
    QLabel* LabelGasTempVal;
    QLabel* LabelGasPressCapt;
    QLabel* LabelGasPressVal;
    QLabel* LabelDryConvtCapt;
    QLabel* LabelDryConvtVal;

    QFrame* Panel7;
    QLabel* Label63;
    QLabel* Label67;
    QLabel* Label33;
    QLabel* Label68;
    QLabel* Label34;
    QLabel* Label69;

    QFrame* Panel5;
    QFrame* Panel6;
    QLabel* Label49;  // "Air pressure (Bar abs.)"
    QLabel* Label50;
    QLabel* Label51;
    QLabel* Label52;
    QLabel* Label53;
    QLabel* Label54;
    QLabel* Label55;
    QLabel* Label56;
    QLabel* Label57;
    QLabel* Label58;
    QLabel* Label75;

    QFrame* Panel8;
    QPushButton* SB1dummy;

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* ButtonGasParam;
    QPushButton* Button7;
    QPushButton* Button11;
    QPushButton* Button8;
    QPushButton* Button13;
    QPushButton* Button12;
    QPushButton* ButtonExit;
    QPushButton* ButtonUpdatePeriod;
    QLineEdit* EditUpdatePeriod;

    QMenu* PopupMenuGasParam;
    QAction* N11;
    QAction* N21;
    QAction* N31;
    QAction* N41;

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The constructor's steps, in their order; the controls of the client
    // area go on `client`.
    void buildPreferencesMenu();
    QHBoxLayout* buildStatusRow(QWidget* client);
    QHBoxLayout* buildLineTable(QWidget* client);
    void buildSpectralPanel(QWidget* client);
    QGridLayout* buildValueRows(QWidget* client);
    void buildExtraReadings(QWidget* client);
    void buildExtraToggle(QWidget* client);
    QVBoxLayout* buildButtonColumn(QWidget* client);
    void addToolButtons(QVBoxLayout* buttonColumn, QWidget* client);
    void layOutClient(QWidget* client, QLayout* statusRow, QLayout* table, QLayout* values, QLayout* buttonColumn);
    void buildGasParamMenu();

    void showExtraReadings(bool on);
    void updatePreferenceCaptions();

    bool committingPeriod_ = false;
    char concFormat_[3][17] = {};  // each line's concFmt, terminated
};

// Requests the Normal measure mode back, after saying so, when this program
// changed it.
void restoreNormalMode();
