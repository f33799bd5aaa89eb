// The gas-line editor against the fake analyser: fill, upload of exactly the
// line, every check, the unit choice, the concentration units and format,
// the harmonic-saturation bits, the caption and the close question.
#include "gasline_sample.h"
#include "tests/support/editor_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QTabWidget>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/instrument_vars.h"
#include "link/requests.h"
#include "readings/kx6InstReadText.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6LineParams_rules.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/font_scale.h"

namespace {

// Drives the gas-line window against a simulated analyser and judges it by the frames that reached
// the peer, the message boxes caught by the sink and the records left behind. Two copies of the
// variables matter throughout: peer->state()->vars is what the analyser holds and a get returns,
// while instrumentVars is the program's own image, which the window is filled from and checked
// against. SetUp starts both alike, and a test may then alter one of them to show which one a step
// depends on. The usual course is showLine, edits to the widgets, then an update, a reload or a
// close. A test that closes after an edit without wanting the question must first put the changed
// flag back to false.
constexpr int GAS_CO = 5;

// Every test starts with the same record in analyser and image and with service access, so a test
// states just its own deviation from that.
class GaslineEditor : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        {
            const auto state = peer->state();
            // A reference, so the assignments below land in the analyser's own variables and not
            // in a copy.
            InstrumentVars& v = state->vars;
            v.settings.mainMode = 3;
            // A factor above 1, and a low signal level of 0.1 under the threshold of 0.2, let the
            // line-width box be switched on. The refusal cases break one of these at a time.
            v.settings.foldFactor = 1.5f;
            v.guard.lowSignalLevel = 0.1f;
            v.guard.lwThreshold = 0.2f;
            v.gasline[1] = sampleGasline();
            // The image must start equal to the analyser: opening a line fetches that line alone,
            // so the settings and guard values used by the checks come from this copy.
            instrumentVars = v;
        }
        frmSelCon->AccessMode = Access::Service;
    }

    void showLine(int line)
    {
        // Opening already sends a get request. Clearing afterwards leaves sentCodes() with just
        // what the test itself causes.
        forms::openGasLineEditor(line);
        clearSent();
    }

    std::optional<GaslineVars> sentGasline(int line) const
    {
        // Stays empty when no frame for the line was sent. With several, the last one wins,
        // because each match overwrites the one before.
        std::optional<GaslineVars> out;
        for (const fakeframes::Frame& frame : peer->frames()) {
            if (frame.code != CMD_GASLINE0 + 2 * line)
                continue;
            GaslineVars record{};
            // An empty string from decode means that the fields fitted the record. A misfit fails
            // the test here but the loop goes on.
            EXPECT_EQ(fakeframes::decode(frame.fields, record), "");
            out = record;
        }
        return out;
    }

    GaslineVars analyserLine(int line) { return peer->state()->vars.gasline[line]; }

    static void choose(QComboBox* list, int code)
    {
        // findData gives -1 for a code that the list does not hold. The assertion then leaves this
        // helper, not the calling test, which runs on with the old selection.
        const int index = list->findData(code);
        ASSERT_GE(index, 0) << code;
        list->setCurrentIndex(index);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is raised by hand to run the editor's handler.
        emit list->activated(index);
    }

    // An update that should send line `line`: the frame and CMD_SAVE.
    GaslineVars uploaded(int line)
    {
        f().ButtonUpdateClick();
        // Compares the whole list of codes, so a caller must have cleared the earlier traffic, by
        // showLine or clearSent, since the last upload.
        EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_GASLINE0 + 2 * line, CMD_SAVE}));
        const std::optional<GaslineVars> sent = sentGasline(line);
        // Without a frame the check above has failed already. The zeroed record lets the caller's
        // comparisons run instead of reading an empty optional.
        return sent ? *sent : GaslineVars{};
    }

    // Looks the window up through the global at each call, so it stays right after recreateForms()
    // has replaced the forms.
    TfrmLineParam& f() { return *frmLineParam; }
};

}  // namespace

TEST_F(GaslineEditor, ShowingGetsTheLineAndFillsEveryField)
{
    // Opened directly and not through showLine, which would clear the get request checked below.
    forms::openGasLineEditor(1);
    TfrmLineParam& w = f();
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_GASLINE0 + 2});
    // Lines are indexed from 0 but shown from 1, so index 1 reads Gas-2 behind the serial number.
    EXPECT_EQ(w.caption(), "12345 Gas-2");
    EXPECT_EQ(w.ComboBoxGasType->currentText(), "SO2");
    EXPECT_EQ(w.ComboBoxGasType->count(), 35);
    EXPECT_EQ(w.ComboBoxGasUnit->currentText(), "ppm");
    EXPECT_EQ(w.ComboBoxRTFUnit->currentText(), "g/Nm3");
    // The 4 mA and 20 mA values are printed with the line's own format: %6.2f pads 1.5 to six
    // characters and the padding is dropped, which leaves 1.50. The other fields have fixed
    // precisions, such as three decimals at most for the alarms.
    const std::pair<QLineEdit*, const char*> edits[] = {
        {w.Edit1, "%6.2f"},   {w.EditAlarm1, "12.346"}, {w.EditAlarm2, "0.5"}, {w.Edit4mA, "1.50"},
        {w.Edit20mA, "250.00"}, {w.Edit5, "1"},         {w.Edit6, "4"},        {w.Edit7, "10"},
        {w.Edit8, "50"},      {w.Edit9, "31.25"},       {w.Edit10, "2.50"},    {w.Edit11, "1.1033"},
        {w.Edit12, "0.1250"}, {w.Edit40, "2"},          {w.EditPar[0], "0"},   {w.EditPar[1], "0.25"},
        {w.EditPar[23], "5.75"},
    };
    for (const auto& [edit, text] : edits)
        EXPECT_EQ(edit->text().toStdString(), text);
    for (QLabel* unit : {w.LabelUnitAlarm1, w.LabelUnitAlarm2, w.LabelUnit4mA, w.LabelUnit20mA})
        EXPECT_EQ(unit->text(), "ppm");
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_EQ(w.CheckBox1->text(), "Off");
    EXPECT_TRUE(w.RadioButtonHIgnore->isChecked());
    EXPECT_TRUE(w.RadioButtonHIgnore->isEnabled());
    // At 1.013 bar and 296 K the pressure and temperature terms are 0.
    EXPECT_EQ(w.Label45->text(), "1.000");
    EXPECT_TRUE(w.PageControl1->isTabVisible(1));
    QStringList captions;
    for (const QLabel* label : w.findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("Gas concentration in RU & TU")) << captions.join('|').toStdString();
    // Filling the fields must not count as an edit, or closing an untouched window would ask about
    // an upload.
    EXPECT_FALSE(w.changed);
    EXPECT_TRUE(texts().empty());
}

TEST_F(GaslineEditor, UpdateSendsExactlyTheLineAndNotifies)
{
    showLine(1);
    // The expected record starts from the analyser's copy, so a field that the update alters by
    // mistake shows up in the comparison.
    GaslineVars expected = analyserLine(1);
    // A decimal comma is read like a point: 7,5 has to arrive as 7.5.
    f().EditAlarm1->setText("7,5");
    f().Edit10->setText("3");
    f().EditPar[4]->setText("-2E-3");
    EXPECT_TRUE(f().changed);
    // F1 pressed inside a field runs the update, the same as the button.
    pressKey(f().Edit10, Qt::Key_F1);
    expected.gasAlarm1 = 7.5f;
    expected.maxLinePosDev = 3;
    expected.compPar[4] = -2e-3f;
    // Untouched, the constant goes out as read, not as its text "1.1033"; the
    // wire carries six digits of it.
    EXPECT_EQ(f().Edit11->text(), "1.1033");
    expected.calibrationConst = onTheWire(1.1033328771591187f);
    // Guards the test itself: at six digits the value as read is 1.10333 and its text gives
    // 1.1033. Were they equal, the comparison below could not tell them apart.
    ASSERT_NE(expected.calibrationConst, onTheWire(1.1033f));

    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_GASLINE0 + 2, CMD_SAVE}));
    ASSERT_TRUE(sentGasline(1));
    EXPECT_TRUE(sameFields(*sentGasline(1), expected));
    // Checks the analyser's stored record besides the frame, so the upload is known to have been
    // taken over.
    EXPECT_TRUE(sameFields(analyserLine(1), expected));
    EXPECT_EQ(texts(), std::vector<std::string>{"Gasline parameters updated successfully"});
    EXPECT_FALSE(f().changed);
}

// Each case spoils one condition in a window that would otherwise upload, so the single expected
// message belongs to that condition.
TEST_F(GaslineEditor, ARefusedValueShowsItsMessageAndSendsNothing)
{
    const struct {
        const char* what;
        std::function<void(TfrmLineParam&)> enter;
        const char* message;
    } cases[] = {
        {"min above 63", [](TfrmLineParam& w) { w.Edit7->setText("64"); },
         "'Min/Max line position' must be in range 0-63"},
        {"negative max", [](TfrmLineParam& w) { w.Edit8->setText("-1"); },
         "'Min/Max line position' must be in range 0-63"},
        {"min equal to max",
         [](TfrmLineParam& w) {
             // Equal positions are refused as well: the minimum has to lie strictly below the
             // maximum.
             w.Edit7->setText("10");
             w.Edit8->setText("10");
         },
         "'Min line position' must be below 'Max line position'"},
        {"reference on max",
         [](TfrmLineParam& w) {
             // The reference must lie strictly inside the range: with 5 to 40 a reference of 40 is
             // already outside.
             w.Edit7->setText("5");
             w.Edit8->setText("40");
             w.Edit9->setText("40");
         },
         "'Reference line position' must be between 'Min/Max line position'"},
        {"line width with FF factor 1",
         [](TfrmLineParam& w) {
             // Set after the window was opened, in the image alone. The refusal therefore shows
             // that the check reads the image at the time of the update.
             instrumentVars.settings.foldFactor = 1.0f;
             w.CheckBox1->click();
         },
         "Could not set 'Linewidth measurements' to ON\nCheck 'FF Factor' & 'FF Width' (Settings)"},
        {"line width with the low signal level above the threshold",
         [](TfrmLineParam& w) {
             instrumentVars.guard.lowSignalLevel = 0.5f;
             w.CheckBox1->click();
         },
         "Could not set 'Linewidth measurements' to ON\n'Low signal level' can not be larger than "
         "'Linewidth threshold' (Guard)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showLine(1);
        c.enter(f());
        f().ButtonUpdateClick();
        EXPECT_EQ(texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(sentCodes().empty());
        // A refused update leaves the edit pending, so the user can correct the value and try
        // again.
        EXPECT_TRUE(f().changed);
        // Cleared by hand, as Close would otherwise ask whether to upload the refused values.
        f().changed = false;
        f().Close();
        // The image outlives the loop pass. Without putting both values back, the next case could
        // meet the refusal of this one.
        instrumentVars.settings.foldFactor = 1.5f;
        instrumentVars.guard.lowSignalLevel = 0.1f;
    }
}

TEST_F(GaslineEditor, CodesTheListsDoNotHoldShowAsPlaceholdersAndGoBackUnchanged)
{
    {
        const auto state = peer->state();
        // Neither gas code 12 nor unit code 11 is in the lists. The window has to show them all
        // the same and must not swap them for a listed entry.
        state->vars.gasline[1].gasType = 12;
        state->vars.gasline[1].gasUnit = 11;
    }
    showLine(1);
    EXPECT_EQ(f().ComboBoxGasType->currentText(), "(code 12)");
    EXPECT_EQ(f().ComboBoxGasUnit->currentText(), "(code 11)");
    // The flange and cell unit is a separate list. Grams per cubic metre needs no molar mass, so
    // it works for a gas code that has none.
    EXPECT_EQ(f().ComboBoxRTFUnit->currentText(), "g/Nm3");
    EXPECT_EQ(f().Edit5->text(), "1");
    f().Edit10->setText("3");
    const GaslineVars sent = uploaded(1);
    EXPECT_EQ(sent.gasType, 12);
    EXPECT_EQ(sent.gasUnit, 11);
    EXPECT_EQ(sent.maxLinePosDev, 3.0f);

    // A known code again: the placeholder is gone.
    peer->state()->vars.gasline[1].gasType = GAS_CO;
    // A reload fetches the line again and refills the lists. The count of 35 shows that the
    // placeholder was removed and not left beside the known gases.
    f().ButtonReloadClick();
    EXPECT_EQ(f().ComboBoxGasType->count(), 35);
    EXPECT_EQ(f().ComboBoxGasType->currentText(), "CO");
}

TEST_F(GaslineEditor, AFormatOtherThanAFloatConversionIsWarnedAboutAndNeverUsedToPrint)
{
    // The text is copied through "%s" because it holds conversions itself and must not act as the
    // format of this call.
    std::snprintf(peer->state()->vars.gasline[1].concFmt, 17, "%s", "%s%n%s");
    showLine(1);
    EXPECT_EQ(f().Edit1->text(), "%s%n%s");
    // With an unfit format the currents' values fall back to three decimals, while the format
    // field still shows the text as read.
    EXPECT_EQ(f().Edit4mA->text(), "1.500");
    EXPECT_EQ(f().Edit20mA->text(), "250.000");

    const struct {
        const char* format;
        bool warned;
    } cases[] = {{"%.2f", false}, {"%8.3f", false}, {"%8.3g", true}, {"%8.3fx", true}, {"8.3f", true}};
    for (const auto& c : cases) {
        sink.clear();
        f().Edit1->setText(c.format);
        f().Edit1Exit();
        if (c.warned) {
            ASSERT_EQ(sink.boxes().size(), 1u) << c.format;
            EXPECT_EQ(sink.boxes()[0].text, "Format should look like '%X.Yf'");
            EXPECT_EQ(sink.boxes()[0].caption, "Warning!");
        } else {
            EXPECT_TRUE(sink.boxes().empty()) << c.format;
        }
        // The warning leaves the text as typed: it is neither corrected nor put back.
        EXPECT_EQ(f().Edit1->text().toStdString(), c.format);
    }
    // Leaving the field checks it; a box or another window taking the focus does not.
    for (const auto& [reason, warned] : {std::pair{Qt::TabFocusReason, true}, std::pair{Qt::MouseFocusReason, true},
                                         std::pair{Qt::ActiveWindowFocusReason, false},
                                         std::pair{Qt::PopupFocusReason, false}}) {
        sink.clear();
        // The event is built and sent directly, so the test can pick the reason, which decides
        // whether the check runs.
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(f().Edit1, &out);
        EXPECT_EQ(sink.boxes().size(), warned ? 1u : 0u) << reason;
    }

    // Every upload checks it as leaving the field does, whether the field was
    // left or not, and the format read from the analyser too: nothing is sent.
    const GaslineVars analyser = analyserLine(1);
    for (const char* format : {"%s%n%s", "ppm", "8.3f", ""}) {
        SCOPED_TRACE(format);
        // Brings the analyser's own format back at the start of a pass, so a text typed in the
        // pass before does not carry over.
        f().ButtonReloadClick();
        if (*format != '\0')
            f().Edit1->setText(format);  // "": the analyser's own "%s%n%s"
        clearSent();
        // F1 is pressed in another field, so the format field is not being left and the box must
        // come from the update's own check.
        pressKey(f().EditAlarm1, Qt::Key_F1);
        ASSERT_EQ(sink.boxes().size(), 1u);
        EXPECT_EQ(sink.boxes()[0].text, "Format should look like '%X.Yf'");
        EXPECT_EQ(sink.boxes()[0].caption, "Warning!");
        EXPECT_TRUE(sentCodes().empty());
        EXPECT_TRUE(sameFields(analyserLine(1), analyser));
        // The refusal must leave the image alone too, not just hold back the frame.
        EXPECT_STREQ(instrumentVars.gasline[1].concFmt, "%s%n%s");
    }
    f().Edit1->setText("%8.3f");
    clearSent();
    // The counterpart to the refusals: a fit format typed over the analyser's unfit one lets the
    // same line go out.
    EXPECT_STREQ(uploaded(1).concFmt, "%8.3f");

    // Update clicked from the field: the one box is the update's, and nothing is sent.
    f().activateWindow();
    // Real focus changes need an active window. Without the wait the click might not take the
    // focus from the field, and the case would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f()));
    f().Edit1->setFocus();
    f().Edit1->setText("8.3f");
    sink.clear();
    clearSent();
    QTest::mouseClick(f().ButtonUpdate, Qt::LeftButton);
    EXPECT_EQ(texts(), std::vector<std::string>{"Format should look like '%X.Yf'"});
    EXPECT_TRUE(sentCodes().empty());
}

TEST_F(GaslineEditor, KelvinAndCelsiusOnlyOnTheTemperatureLine)
{
    const char* refusal = "This unit cannot be selected.\nIncompatible combination of 'main measure mode',\n"
                          "'gas number' and 'gas unit'.";
    // In main mode 5 the line with index 1 is the temperature line and index 0 is not, so the same
    // unit is taken on one and refused on the other.
    const struct {
        int line;
        int unit;
        bool refused;
        const char* unitName;  // beside the alarms once taken
    } cases[] = {{1, 0, true, ""},
                 {1, UNIT_K, false, "K"},
                 {1, UNIT_C, false, "C"},
                 {0, UNIT_K, true, ""},
                 {0, 4, false, "mg/Nm3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " " + std::to_string(c.unit));
        // The mode is set on both sides, so the window sees mode 5 in either copy.
        peer->state()->vars.settings.mainMode = 5;
        // Starts from a unit that the line allows: Kelvin on the temperature line, code 1 on the
        // other. A refusal has to return to it.
        peer->state()->vars.gasline[c.line].gasUnit = c.line == 1 ? UNIT_K : 1;
        instrumentVars.settings.mainMode = 5;
        showLine(c.line);
        const int loaded = f().ComboBoxGasUnit->currentIndex();
        const QString loadedLabel = f().LabelUnit4mA->text();
        choose(f().ComboBoxGasUnit, c.unit);
        if (c.refused) {
            EXPECT_EQ(texts(), std::vector<std::string>{refusal});
            // A refusal restores the earlier selection and labels and does not count as a change.
            EXPECT_EQ(f().ComboBoxGasUnit->currentIndex(), loaded);
            EXPECT_EQ(f().LabelUnit4mA->text(), loadedLabel);
            EXPECT_FALSE(f().changed);
        } else {
            EXPECT_TRUE(texts().empty());
            EXPECT_EQ(f().LabelUnitAlarm1->text().toStdString(), c.unitName);
            // Also holds for the case that picks Kelvin while Kelvin is loaded: choosing an entry
            // is enough to mark the window changed.
            EXPECT_TRUE(f().changed);
            EXPECT_EQ(uploaded(c.line).gasUnit, c.unit);
        }
        f().changed = false;
        f().Close();
    }
}

// The counts add up from 12 concentration units. Old firmware adds Celsius and Kelvin for 14,
// firmware from 6.1b2 on adds six more for 20, and water vapour adds three dewpoints for 23.
TEST_F(GaslineEditor, UnitListFollowsTheFirmwareAndTheLoadedGasOnly)
{
    const struct {
        const char* progVer;
        int gas;
        int count;
        const char* last;
        bool alarm2;
    } cases[] = {
        {"KX6 firmware #6.1b1", GAS_H2O, 14, "K (Kelvin)", false},
        {"KX6 firmware #6.1b2", GAS_H2O, 23, "DP(F) (Dewpoint)", false},
        {"KX6 firmware #6.1e1", 8, 20, "K (Kelvin)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progVer);
        // Changed in the image alone. Opening a line fetches just the gas line, so this version is
        // still there when the unit list is built.
        std::snprintf(instrumentVars.info.progVer, sizeof instrumentVars.info.progVer, "%s", c.progVer);
        peer->state()->vars.gasline[1].gasType = static_cast<byte>(c.gas);
        showLine(1);
        EXPECT_EQ(f().ComboBoxGasUnit->count(), c.count);
        EXPECT_EQ(f().ComboBoxGasUnit->itemText(c.count - 1).toStdString(), c.last);
        // The second alarm is closed for water vapour and open for gas 8.
        EXPECT_EQ(f().EditAlarm2->isEnabled(), c.alarm2);
        choose(f().ComboBoxGasType, GAS_CO);
        // Picking another gas in the window must not rebuild the unit list: with water vapour
        // loaded the 23 units stay although CO is now selected.
        EXPECT_EQ(f().ComboBoxGasUnit->count(), c.count);
        f().changed = false;
        f().Close();
    }
}

// The dropped unit list shows 13 rows and scrolls to the others, at any font.
TEST_F(GaslineEditor, TheUnitListDropsThirteenRowsAndScrolls)
{
    for (double font : {1.0, 1.6}) {
        SCOPED_TRACE(font);
        // The font has to be in place before the forms are made again, so that they are laid out
        // with it. It lasts for this loop pass.
        const ScaledFont scaled(font);
        recreateForms();
        for (const char* progVer : {"KX6 firmware #6.1b2", "KX6 firmware #6.1e1"}) {
            SCOPED_TRACE(progVer);
            std::snprintf(instrumentVars.info.progVer, sizeof instrumentVars.info.progVer, "%s", progVer);
            peer->state()->vars.gasline[1].gasType = static_cast<byte>(GAS_H2O);
            showLine(1);
            QComboBox* list = f().ComboBoxGasUnit;
            // Both versions must give clearly more than 13 units, otherwise there would be nothing
            // to scroll.
            ASSERT_GE(list->count(), 20);
            list->showPopup();
            QAbstractItemView* rows = list->view();
            ASSERT_TRUE(rows->isVisible());
            const int rowHeight = rows->sizeHintForRow(0);
            ASSERT_GT(rowHeight, 0);
            // Integer division counts the rows that fit completely; a remainder smaller than one
            // row does not matter.
            EXPECT_EQ(rows->viewport()->height() / rowHeight, 13);
            EXPECT_GT(rows->verticalScrollBar()->maximum(), 0);
            // The last unit is reached by scrolling.
            rows->scrollTo(list->model()->index(list->count() - 1, 0));
            EXPECT_TRUE(rows->viewport()->rect().intersects(rows->visualRect(list->model()->index(list->count() - 1, 0))));
            list->hidePopup();
            f().changed = false;
            f().Close();
        }
    }
}

TEST_F(GaslineEditor, FlangeAndCellConcentrationsShowInTheChosenUnitAndAreStoredInGramsPerCubicMetre)
{
    showLine(1);
    choose(f().ComboBoxRTFUnit, 0);
    // The record holds 1 and 4 g/Nm3. For SO2 the factor to percent is 0.0349706, so 4 becomes
    // 0.139882.
    EXPECT_EQ(f().Edit5->text(), "0.0349706");
    EXPECT_EQ(f().Edit6->text(), "0.139882");
    // A unit change shows the base again; it does not read it back from the six digits.
    choose(f().ComboBoxRTFUnit, 4);
    EXPECT_EQ(f().Edit5->text(), "1000");
    choose(f().ComboBoxRTFUnit, 0);
    f().Edit5->setText("1");
    const GaslineVars sent = uploaded(1);
    // The typed 1 % is converted back on upload: 1 / 0.0349706 = 28.5954 g/Nm3. The cell
    // concentration was not typed into and keeps its exact 4.
    EXPECT_NEAR(sent.flangeConc, 28.5954f, 1e-3);
    EXPECT_EQ(sent.rtConc, 4.0f) << "untouched, as read, not from its six digits in %";
}

TEST_F(GaslineEditor, HarmonicSaturationValueThreeShowsAsErrorGoesBackAsReadAndOldFirmwareSendsNone)
{
    // Line width on, harmonic saturation "NA".
    peer->state()->vars.gasline[1].flags = 7;
    showLine(1);
    EXPECT_TRUE(f().RadioButtonHErr->isChecked());
    EXPECT_FALSE(f().RadioButtonHIgnore->isChecked() || f().RadioButtonHWarn->isChecked());
    EXPECT_TRUE(f().CheckBox1->isChecked());
    EXPECT_EQ(f().CheckBox1->text(), "On");
    f().Edit7->setText("11");  // only the minimum position
    GaslineVars sent = uploaded(1);
    // Error is the radio for value 2 as well, so rebuilding the bits from the radio would turn 7
    // into 5. An untouched choice has to send the bits as read.
    EXPECT_EQ(sent.flags, 7);
    EXPECT_EQ(sent.minLinePos, 11);
    // 0x80 is a bit that no control used here shows. It has to survive the uploads below.
    peer->state()->vars.gasline[1].flags = 0x80 | (3 << GASLINE_HSAT_SHIFT) | GASLINE_FLAG_LWIDTH_CORRECT;
    showLine(1);
    f().RadioButtonHErr->click();  // the item already shown
    EXPECT_EQ(uploaded(1).flags, 0x80 | (3 << GASLINE_HSAT_SHIFT) | GASLINE_FLAG_LWIDTH_CORRECT);

    f().RadioButtonHIgnore->click();
    EXPECT_TRUE(f().changed);
    clearSent();
    // A real change replaces just the two harmonic bits: 0x87 becomes 0x83.
    EXPECT_EQ(uploaded(1).flags, 0x80 | (1 << GASLINE_HSAT_SHIFT) | GASLINE_FLAG_LWIDTH_CORRECT);
    f().Close();

    std::snprintf(instrumentVars.info.progVer, sizeof instrumentVars.info.progVer, "%s", "KX6 firmware #6.1f1-5");
    // The harmonic value 2 is present in the record, yet with this firmware the radios are locked,
    // Warn is shown and the upload clears the two bits: 0x84 goes out as 0x80.
    peer->state()->vars.gasline[1].flags = 0x80 | (2 << GASLINE_HSAT_SHIFT);
    showLine(1);
    // The element type is spelled out because a label and radio buttons have no common pointer
    // type that the list could be deduced from.
    for (QWidget* control : std::initializer_list<QWidget*>{f().LabelHSat, f().RadioButtonHIgnore,
                                                            f().RadioButtonHWarn, f().RadioButtonHErr})
        EXPECT_FALSE(control->isEnabled());
    EXPECT_TRUE(f().RadioButtonHWarn->isChecked());
    EXPECT_EQ(uploaded(1).flags, 0x80);
}

TEST_F(GaslineEditor, CaptionAndCloseQuestionNumberTheLineAsTheMeasurementPopUpDoes)
{
    for (Access accessMode : {Access::Service, Access::User, Access::Choosing}) {
        for (int mainMode = 0; mainMode <= 7; ++mainMode) {
            instrumentVars.settings.mainMode = mainMode;
            peer->state()->vars.settings.mainMode = mainMode;
            frmSelCon->AccessMode = accessMode;
            // The click makes the pop-up set the texts and visibility of its items for the current
            // mode and access. It is hidden again, as the items are used directly.
            frmInstReadText->ButtonGasParamClick();
            frmInstReadText->PopupMenuGasParam->hide();
            QAction* items[] = {frmInstReadText->N11, frmInstReadText->N21, frmInstReadText->N31};
            for (int line = 0; line < lineCount(instrumentVars.settings); ++line) {
                // Outside service access main mode 6 leaves out the middle line, so there is no
                // item to compare with.
                if (!items[line]->isVisible())
                    continue;
                const std::string item = items[line]->text().toStdString();
                SCOPED_TRACE(std::to_string(int(accessMode)) + " " + std::to_string(mainMode) + " " + item);
                frmInstReadText->LinenoSelect(items[line]);
                ASSERT_TRUE(f().isVisible());
                // The line's digit is the sixth character of the item's text. Caption and question
                // must both carry that digit and not the index plus one.
                EXPECT_EQ("12345 Gas-" + item.substr(5, 1), f().caption());
                sink.clear();
                sink.answer(platform::BOX_NO);
                // Set by hand to bring up the question without editing a field.
                f().changed = true;
                EXPECT_TRUE(f().Close());
                EXPECT_EQ(texts(), std::vector<std::string>{"Upload changes to Gas-" + item.substr(5, 1)
                                                            + " parameters to instrument?"});
            }
        }
    }
}

TEST_F(GaslineEditor, YesWithAFailedCheckKeepsTheWindowOpenOnceAndNoClosesWithoutSending)
{
    showLine(1);
    f().Edit7->setText("64");
    // Yes makes Close run the update, whose check refuses 64. The question is therefore followed
    // by the refusal, and Close reports false.
    sink.answer(platform::BOX_YES);
    EXPECT_FALSE(f().Close());
    ASSERT_GE(sink.boxes().size(), 2u);
    EXPECT_EQ(sink.boxes()[0].text, "Upload changes to Gas-2 parameters to instrument?");
    EXPECT_EQ(sink.boxes()[1].text, "'Min/Max line position' must be in range 0-63");
    EXPECT_TRUE(f().isVisible());
    // The flag is dropped although nothing was sent, so the second Close below goes through
    // without asking and the typed value is discarded.
    EXPECT_FALSE(f().changed);
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_TRUE(f().Close());

    showLine(2);
    f().Edit10->setText("9");
    sink.answer(platform::BOX_NO);
    EXPECT_TRUE(f().Close());
    EXPECT_EQ(texts(), std::vector<std::string>{"Upload changes to Gas-3 parameters to instrument?"});
    EXPECT_TRUE(sentCodes().empty());

    showLine(0);
    f().Edit10->setText("9");
    sink.answer(platform::BOX_YES);
    EXPECT_TRUE(f().Close());
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_GASLINE0, CMD_SAVE}));
}

TEST_F(GaslineEditor, FailedTransfersAlertAndAFailedUploadKeepsTheChange)
{
    peer->setFault(CMD_GET_GASLINE0 + 2, AnalyserPeer::Fault::Status, -5);
    // Differs from the analyser's 10, so the 7 in the field proves that after a failed get the
    // window is filled from the image.
    instrumentVars.gasline[1].minLinePos = 7;
    forms::openGasLineEditor(1);
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get gasline variables.\nTransmission failed."});
    EXPECT_EQ(f().Edit7->text(), "7");
    EXPECT_FALSE(f().changed);

    peer->clearFaults();
    // From here on commands are answered with a failure. The faults for the get were lifted
    // before, so just the upload fails.
    peer->setCommandStatus(-3);
    clearSent();
    f().Edit10->setText("9");
    f().ButtonUpdateClick();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not upload gasline parameters.\nUpload failed."});
    // The checked values are already in the image when the transfer fails. The changed flag stays
    // set, so the upload can be repeated.
    EXPECT_EQ(instrumentVars.gasline[1].maxLinePosDev, 9.0f);
    EXPECT_TRUE(f().changed);
}

TEST_F(GaslineEditor, ALineOutsideTheRecordsIsRefusedAndNothingIsSent)
{
    // Three lines have the indexes 0 to 2, so 3 is the first one outside. The index is set
    // directly on the window, which must refuse to show and must not request anything.
    f().Tag = 3;
    showOrFocusForm(&f());
    ASSERT_EQ(sink.boxes().size(), 1u);
    EXPECT_EQ(sink.boxes()[0].text, "Invalid line number");
    EXPECT_EQ(sink.boxes()[0].caption, "Error");
    EXPECT_FALSE(f().isVisible());
    EXPECT_TRUE(sentCodes().empty());
}

TEST_F(GaslineEditor, UserModeHidesTheParametersAndLocksTheServiceFields)
{
    frmSelCon->AccessMode = Access::User;
    showLine(1);
    // The second tab holds the parameters and is hidden as a whole, while the fields on the first
    // are locked one by one.
    EXPECT_FALSE(f().PageControl1->isTabVisible(1));
    for (QWidget* control : std::initializer_list<QWidget*>{f().ComboBoxGasType, f().Edit7, f().Edit8, f().Edit9,
                                                            f().Edit10, f().Edit11, f().Edit12, f().Edit40,
                                                            f().CheckBox1})
        EXPECT_FALSE(control->isEnabled());
    for (QWidget* control : std::initializer_list<QWidget*>{f().ComboBoxGasUnit, f().Edit1, f().EditAlarm1,
                                                            f().Edit5, f().Edit6})
        EXPECT_TRUE(control->isEnabled());
}

TEST_F(GaslineEditor, CalculatorFollowsItsInputsAndTheParametersButOnlyParametersAreChanges)
{
    showLine(1);
    f().EditPar[0]->setText("1");
    f().EditPar[1]->setText("0");
    f().EditPar[8]->setText("-0.25");
    EXPECT_TRUE(f().changed);
    // The parameter edits above have marked the window changed. The flag is cleared so that the
    // check at the end covers the calculator's inputs alone.
    f().changed = false;
    f().Edit13->setText("4");
    // A negative parameter 8 adds its fraction times the concentration: 1 + 0.25 x 4 = 2.
    EXPECT_EQ(f().Label45->text(), "2.000");
    f().Edit14->setText("2.026");
    EXPECT_EQ(f().Label45->text(), "4.000");  // q = 2, p = 2 x 2 - 1 = 3
    EXPECT_FALSE(f().changed);
}

namespace {

// Takes the font scale as parameter and uses GaslineEditor's set-up unchanged.
class GaslineEditorLayout : public GaslineEditor, public ::testing::WithParamInterface<double> {};

}  // namespace

TEST_P(GaslineEditorLayout, NoTextIsCut)
{
    const ScaledFont font(GetParam());
    recreateForms();
    frmSelCon->AccessMode = Access::Service;
    // Chosen for long or unusual texts: a dewpoint unit on water vapour, a listed gas with another
    // unit, and codes that appear as placeholders in both lists.
    const struct {
        int gas, unit;
    } lines[] = {{GAS_H2O, 24}, {13, 14}, {12, 11}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.gas);
        {
            const auto state = peer->state();
            // A ten-digit serial number and, below, an alarm level with sign and exponent make the
            // texts wide.
            state->vars.info.instSerNo = 4000000000u;
            state->vars.gasline[1].gasType = static_cast<byte>(line.gas);
            state->vars.gasline[1].gasUnit = static_cast<byte>(line.unit);
            state->vars.gasline[1].gasAlarm1 = -1.2345e-30f;
        }
        showLine(1);
        for (int page = 0; page < f().PageControl1->count(); ++page) {
            // The page has to be the current one when its texts are measured, so the pages are
            // brought up in turn.
            f().PageControl1->setCurrentIndex(page);
            EXPECT_EQ(clippedTexts(frmLineParam), QStringList{}) << "page " << page + 1;
        }
        f().changed = false;
        f().Close();
    }
}

// The names tell the two scales apart. A third value would get the name "Larger" again, and
// GoogleTest demands unique names within a suite.
INSTANTIATE_TEST_SUITE_P(Fonts, GaslineEditorLayout, ::testing::Values(1.0, 1.6),
                         [](const auto& info) { return info.param == 1.0 ? "Usual" : "Larger"; });
