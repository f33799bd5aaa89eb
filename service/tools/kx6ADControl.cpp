/*
 * Lets the user set three current loops and five relays of the analyser and shows its current and
 * digital inputs. A change to a control sends nothing itself; it sets a flag for its group, and
 * the next timer tick writes each flagged group as one record. The same tick shows the values in
 * the shared auxInputs if their count has moved, then starts a reader thread for the next ones.
 * The loop-back test drives the same outputs, so it sets both flags to have this window's settings
 * written again.
 */
#include "kx6ADControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "readings/kx6ReadThread.h"
#include "service/tools/AuxTest.h"
#include "service/tools/kx6InstrumentControl.h"

namespace {

// The longest a change normally waits before it is sent, while the window's timer runs.
constexpr int TICK_MS = 4000;

QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromLatin1(text), parent);
}

}  // namespace

TfrmADControl::TfrmADControl(QWidget* parent) : TForm(parent)
{
    setCaption("Current loops and digital i/o");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The groups and buttons must all exist before layOut places them. The timer is only prepared
    // here; FormShow starts it.
    buildLoopOutputs();
    buildRelayOutputs();
    buildCurrentInputs();
    buildDigitalInputs();

    Label7 = new QLabel(this);
    ButtonAuxLoopBack = new QPushButton(QStringLiteral("AUX loopback test"), this);
    ButtonExit = new QPushButton(QStringLiteral("E&xit menu"), this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(TICK_MS);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });

    layOut();

    onClick(ButtonAuxLoopBack, [this] { ButtonAuxLoopBackClick(); });
    onClick(ButtonExit, [this] { ButtonExitClick(); });
}

void TfrmADControl::buildLoopOutputs()
{
    // The group box comes first because newLoopBar uses it as the parent of each bar.
    GroupBox1 = new QGroupBox(QStringLiteral(" Current outputs (mA) "), this);
    ScrollBar1 = newLoopBar();
    ScrollBar2 = newLoopBar();
    ScrollBar3 = newLoopBar();
    Label1 = label("4.0", GroupBox1);
    Label3 = label("4.0", GroupBox1);
    Label5 = label("4.0", GroupBox1);
    Label2 = label("PLS 1", GroupBox1);
    Label4 = label("PLS 2", GroupBox1);
    Label6 = label("PLS 3", GroupBox1);
    auto* loops = new QGridLayout(GroupBox1);
    // Even-numbered labels are the names and odd-numbered ones the values, so PLS 2 is Label4,
    // ScrollBar2 and Label3.
    const struct {
        QLabel* name;
        QScrollBar* bar;
        QLabel* value;
    } loopRows[] = {{Label2, ScrollBar1, Label1}, {Label4, ScrollBar2, Label3}, {Label6, ScrollBar3, Label5}};
    for (int row = 0; row < LOOP_OUTPUTS; ++row) {
        loops->addWidget(loopRows[row].name, row, 0);
        loops->addWidget(loopRows[row].bar, row, 1);
        loops->addWidget(loopRows[row].value, row, 2);
        // Room for the widest value is reserved now, so the bars do not shift when 4.0 becomes
        // 20.0.
        loopRows[row].value->setMinimumWidth(loopRows[row].value->fontMetrics().horizontalAdvance("20.0") + 4);
        loopRows[row].value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

QScrollBar* TfrmADControl::newLoopBar()
{
    auto* b = new QScrollBar(Qt::Horizontal, GroupBox1);
    b->setRange(LOOP_MIN_POSITION, LOOP_MAX_POSITION);
    b->setPageStep(100);
    b->setValue(LOOP_MIN_POSITION);
    b->setMinimumWidth(160);
    // Reached by Tab and moved by the keys as a track bar is: left, up and
    // PageUp lower the current, right, down and PageDown raise it. A
    // scroll bar's own keys would run the other way for some of them.
    b->setFocusPolicy(Qt::StrongFocus);
    onKeyDown(b, [b](int key, Qt::KeyboardModifiers) {
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
        case Qt::Key_Right:
        case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
        case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
        case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
        case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
        case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
        default: return false;
        }
        // triggerAction keeps the position within the range and emits valueChanged when it moves,
        // so keys take the same path as the mouse. PageDown adds the page step of 100, or less
        // near the maximum.
        b->triggerAction(action);
        return true;
    });
    // Connected after the range and value are set: ScrollBar1Change reads all three bars and
    // writes their labels, which do not exist yet while the first bar is being built.
    connect(b, &QScrollBar::valueChanged, this, [this] { guarded([this] { ScrollBar1Change(); }); });
    return b;
}

void TfrmADControl::buildRelayOutputs()
{
    GroupBox2 = new QGroupBox(QStringLiteral(" Relay outputs "), this);
    auto* relays = new QVBoxLayout(GroupBox2);
    // The relay boxes share one handler because any toggle sends the state of all five together.
    auto relay = [this, relays](const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), GroupBox2);
        relays->addWidget(box);
        // Also a change made in code, as the relay boxes' click always was.
        connect(box, &QCheckBox::toggled, this, [this] { guarded([this] { CheckBox1Click(); }); });
        return box;
    };
    CheckBox1 = relay("Fault alarm");
    CheckBox2 = relay("Warning alarm");
    CheckBox3 = relay("Gas alarm");
    CheckBox4 = relay("Aux relay 1");
    CheckBox5 = relay("Aux relay 2");
}

void TfrmADControl::buildCurrentInputs()
{
    GroupBox3 = new QGroupBox(QStringLiteral(" Current inputs (mA) "), this);
    LabelTemp = label("Temperature", GroupBox3);
    LabelTempCurr = label("0.00", GroupBox3);
    LabelPress = label("Pressure", GroupBox3);
    LabelPressCurr = label("0.00", GroupBox3);
    LabelExtra = label("Extra / Flow", GroupBox3);
    LabelExtraCurr = label("0.00", GroupBox3);
    auto* currents = new QGridLayout(GroupBox3);
    // The row order must match readInputs, which puts analog values 0, 1 and 2 into temperature,
    // pressure and extra.
    const std::pair<QLabel*, QLabel*> currentRows[] = {
        {LabelTemp, LabelTempCurr}, {LabelPress, LabelPressCurr}, {LabelExtra, LabelExtraCurr}};
    for (int row = 0; row < 3; ++row) {
        currents->addWidget(currentRows[row].first, row, 0);
        currents->addWidget(currentRows[row].second, row, 1);
        currentRows[row].second->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        currentRows[row].second->setMinimumWidth(currentRows[row].second->fontMetrics().horizontalAdvance("000.00") + 4);
    }
}

void TfrmADControl::buildDigitalInputs()
{
    GroupBox4 = new QGroupBox(QStringLiteral(" Digital inputs "), this);
    auto* digital = new QVBoxLayout(GroupBox4);
    auto input = [this, digital](const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), GroupBox4);
        // Shows the analyser's inputs; the user cannot change them.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Ignoring the mouse is not enough, since a focused check box can be toggled with the
        // space bar. setChecked still works from code.
        box->setFocusPolicy(Qt::NoFocus);
        digital->addWidget(box);
        return box;
    };
    CheckBoxZeroIn = input("Zero");
    CheckBoxSpanIn = input("Span");
    CheckBoxExtra1In = input("Extra-1");
    CheckBoxExtra2In = input("Extra-2");
}

void TfrmADControl::layOut()
{
    auto* outputs = new QVBoxLayout;
    outputs->addWidget(GroupBox1);
    outputs->addWidget(GroupBox2);
    auto* inputs = new QVBoxLayout;
    inputs->addWidget(GroupBox3);
    inputs->addWidget(GroupBox4);
    auto* groups = new QHBoxLayout;
    groups->addLayout(outputs, 1);
    groups->addLayout(inputs);
    auto* buttons = new QHBoxLayout;
    // The status label takes the spare width, which keeps both buttons at the right edge.
    buttons->addWidget(Label7, 1);
    buttons->addWidget(ButtonAuxLoopBack);
    buttons->addWidget(ButtonExit);
    auto* column = new QVBoxLayout;
    column->addLayout(groups);
    column->addLayout(buttons);
    setFixedLayout(this, column, QSize(430, 300));
}

TfrmADControl::~TfrmADControl()
{
    StopReader();  // joined before the window goes
}

void TfrmADControl::FormShow()
{
    // Both groups go to the analyser at the first tick.
    ScrollBar1Change();
    // Called directly, although no control changed, so that the flags are set and the value labels
    // match the bars. The first tick comes a full interval after start.
    CheckBox1Click();
    Timer1->start();
    // Without a connection window, or with any access mode other than Service, the loop-back test
    // cannot be started here.
    ButtonAuxLoopBack->setEnabled(forms::selCon && forms::selCon->AccessMode == Access::Service);
}

void TfrmADControl::FormClose()
{
    if (frmInstrumentControl)
        frmInstrumentControl->setEnabled(true);
    // No tick follows, so a change still flagged at this point is not sent until the window is
    // shown again, when both groups are written anyway.
    Timer1->stop();
    // A read under way is left to end on its own: against a silent analyser
    // its join would hold the window thread for the whole time-out. The next
    // read or the window's end joins it.
}

bool TfrmADControl::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    Timer1->stop();
    Close();
    return true;
}

std::array<int, LOOP_OUTPUTS> TfrmADControl::positions() const
{
    return {ScrollBar1->value(), ScrollBar2->value(), ScrollBar3->value()};
}

std::array<bool, RELAY_OUTPUTS> TfrmADControl::relaysChecked() const
{
    // The order is that of the boxes on screen, fault alarm first, and relayBits receives it by
    // position.
    return {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(), CheckBox4->isChecked(),
            CheckBox5->isChecked()};
}

void TfrmADControl::ScrollBar1Change()
{
    // The handler does not know which bar moved, so it refreshes all three labels. They are sent
    // as one record too, hence the single flag.
    const std::array<int, LOOP_OUTPUTS> at = positions();
    Label1->setText(toQ(loopCurrentText(at[0])));
    Label3->setText(toQ(loopCurrentText(at[1])));
    Label5->setText(toQ(loopCurrentText(at[2])));
    outputsChanged = true;
}

void TfrmADControl::CheckBox1Click()
{
    // Several clicks between two ticks end in one write with the last state.
    relaysChanged = true;
}

void TfrmADControl::Timer1Timer()
{
    std::vector<OutputWrite> writes;
    // The flag is taken by reference so that a successful write can clear it. An unflagged group
    // is neither sent nor reported.
    auto write = [&writes](bool& changed, const InputsOutputs& record) {
        if (!changed)
            return;
        const bool ok = putInputsOutputs(record);
        if (ok)
            changed = false;  // a failed write goes again at the next tick
        // The error is fetched right after the failed write, before the other group's write can
        // change it.
        writes.push_back({ok, ok ? 0 : lastComError()});
    };
    // Positions are read at the tick, not when the bar moved: a bar dragged through many values
    // sends only where it stands now.
    write(outputsChanged, currentLoopRecord(positions()));
    write(relaysChanged, relayRecord(relayBits(relaysChecked())));
    // Without a status text, the label keeps the previous one.
    if (const std::optional<std::string> status = outputsStatus(writes))
        Label7->setText(toQ(*status));
    readInputs();
}

bool TfrmADControl::ReaderRunning() const
{
    // False before the first read as well, when there is no reader yet.
    return reader_ && !reader_->Finished();
}

void TfrmADControl::StopReader()
{
    // Destroying the reader joins it, so this call can wait for a read still under way.
    reader_.reset();
}

void TfrmADControl::readInputs()
{
    // Never waits for the reader: one still running is left to finish.
    if (ReaderRunning() || auxInputs.busy.load(std::memory_order_acquire))
        return;
    // The acquire load keeps the reads of the values below from moving ahead of it. An unchanged
    // count leaves the display alone. A read started at the end of this call can be shown at the
    // next tick at the earliest.
    const int count = auxInputs.count.load(std::memory_order_acquire);
    if (count != shownInputsCount) {
        shownInputsCount = count;
        LabelTempCurr->setText(toQ(inputCurrentText(auxInputs.analog[0])));
        LabelPressCurr->setText(toQ(inputCurrentText(auxInputs.analog[1])));
        LabelExtraCurr->setText(toQ(inputCurrentText(auxInputs.analog[2])));
        QCheckBox* boxes[] = {CheckBoxZeroIn, CheckBoxSpanIn, CheckBoxExtra1In, CheckBoxExtra2In};
        for (int b = 0; b < 4; ++b)
            boxes[b]->setChecked(auxInputs.digital[b]);
    }
    // The finished reader is joined at once as the next one takes its place.
    reader_ = std::make_unique<TReadInputsThread>();
    // The assignment above has already destroyed the old reader, so the new one is resumed only
    // after the old has ended.
    reader_->Resume();
}

void TfrmADControl::ButtonAuxLoopBackClick()
{
    if (askQuestion("AUX loopback test", "Test requires a loopback cable from AUX-board to current inputs.\nProceed?") ==
        platform::BOX_NO)
        return;
    // frmAuxTest must exist by now. RunTest pauses Timer1 while it works, so no tick writes this
    // window's outputs between the test steps, and the test window is shown afterwards with its
    // results.
    frmAuxTest->RunTest();
    showOrFocusForm(frmAuxTest);
    // The test drove the outputs itself: the next tick puts these back.
    outputsChanged = true;
    // Both flags are needed, because loops and relays are written separately and the test may have
    // altered either.
    relaysChanged = true;
}

void TfrmADControl::ButtonExitClick()
{
    Close();
}
