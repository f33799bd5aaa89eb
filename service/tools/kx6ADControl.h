// Current-loop and relay outputs: three loop currents and five relays driven
// by hand, written every tick while changed, and the board's current and
// digital inputs, read by a worker so the window never waits for them. The
// auxiliary-board test starts from here.
#pragma once

#include <array>
#include <memory>

#include "kit/form_kit.h"
#include "kit/forms.h"
#include "service/tools/kx6ADControl_rules.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class TReadInputsThread;

class TfrmADControl : public TForm {
    Q_OBJECT
public:
    explicit TfrmADControl(QWidget* parent = nullptr);
    ~TfrmADControl() override;

    void ScrollBar1Change();
    void CheckBox1Click();
    void Timer1Timer();
    void ButtonAuxLoopBackClick();
    void ButtonExitClick();
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    // An inputs read started by this window is still running.
    bool ReaderRunning() const;
    // Waits for a running inputs read: the program's exit closes the link
    // only after it.
    void StopReader();

    QGroupBox* GroupBox1;
    QScrollBar* ScrollBar1;
    QScrollBar* ScrollBar2;
    QScrollBar* ScrollBar3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QGroupBox* GroupBox2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox5;
    QGroupBox* GroupBox3;
    QLabel* LabelTemp;
    QLabel* LabelTempCurr;
    QLabel* LabelPress;
    QLabel* LabelPressCurr;
    QLabel* LabelExtra;
    QLabel* LabelExtraCurr;
    QGroupBox* GroupBox4;
    QCheckBox* CheckBoxZeroIn;
    QCheckBox* CheckBoxSpanIn;
    QCheckBox* CheckBoxExtra1In;
    QCheckBox* CheckBoxExtra2In;
    QLabel* Label7;
    QPushButton* ButtonAuxLoopBack;
    QPushButton* ButtonExit;
    QTimer* Timer1;

    // To be sent at the next tick; cleared only by a write that went through.
    bool outputsChanged = false;
    bool relaysChanged = false;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // The constructor's steps, in their order: the four groups, then the
    // window's layout once the button row and the timer are made.
    void buildLoopOutputs();  // a name, a scroll bar and its current per loop
    QScrollBar* newLoopBar();  // moved by the keys as a track bar is
    void buildRelayOutputs();
    void buildCurrentInputs();
    void buildDigitalInputs();
    void layOut();  // outputs beside inputs, the button row below

    std::array<int, LOOP_OUTPUTS> positions() const;
    std::array<bool, RELAY_OUTPUTS> relaysChecked() const;
    // Shows what the last read left and starts the next one, unless a read is
    // still under way.
    void readInputs();

    int shownInputsCount = 9876;  // so that the first tick always shows the inputs
    std::unique_ptr<TReadInputsThread> reader_;
};
