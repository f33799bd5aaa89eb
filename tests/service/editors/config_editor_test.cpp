// The configuration editor against the fake analyser: fill, upload with the
// clock, the refusals, the method rules, the unit lists and the ways the
// measurement window opens it.
#include "config_sample.h"
#include "tests/support/editor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "link/requests.h"
#include "platform/registry.h"
#include "readings/kx6InstReadText.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6MeasureConf.h"

namespace {

// Drives the configuration editor through its widgets and handlers against a fake analyser and
// compares the commands sent, the program's own image in instrumentVars and the message boxes.
// Opening the editor gets the configuration group and the clock, and the fields are filled from
// the image. An update checks the fields, stores them in the image, uploads and saves the group,
// and sets the clock if a picker was moved. Forms, image, peer and stored options are shared
// globals, so tests that change more than SetUp resets put it back themselves. clearSent has to
// run before an action whose commands or boxes are compared.
const char* const CONFIG_DONE = "Configuration variables updated successfully";
const char* const TIME_DONE = "Time updated successfully";
const char* const REFUSED = "This method cannot be selected";

int option(const char* name)
{
    // The starting value of -1 is what comes back if the read leaves the variable alone.
    int value = -1;
    regReadInt(name, value);
    return value;
}

// Starts each test with the analyser and the program's image holding the same configuration, so
// that a later difference between them comes from the test itself.
class ConfigEditor : public EditorTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the lines below already use the peer and the forms.
        EditorTest::SetUp();
        {
            const auto state = peer->state();
            state->vars.config = sampleConfig();
            // The clock counts seconds from the start of 1980. That was a leap year, so 366 days
            // lead to 1981, and 3661 is one hour, one minute and one second.
            state->clock = 86400u * 366 + 3661;  // 1981-01-01 01:01:01
            instrumentVars.config = state->vars.config;
        }
        // These differ from the fixed values in the configuration, so a label that showed the
        // wrong source would be noticed. The temperature is in kelvin and is shown less 273: 298.5
        // becomes 25.5.
        instrumentVars.readings.gasPressure = 1.5f;
        instrumentVars.readings.gasTemperature = 298.5f;
        // The service page is shown in this mode and hidden in user mode.
        frmSelCon->AccessMode = Access::Service;
    }

    // Opens the editor as the service menu does, then forgets the two get commands this sends, so
    // a test sees just the commands of its own actions.
    void showEditor()
    {
        frmServiceMenu->Button3Click();
        clearSent();
    }

    // Gives a copy of what the analyser holds, as opposed to the image in instrumentVars, which
    // can differ from it after a failed upload.
    ConfigVars analyserConfig() { return peer->state()->vars.config; }

    // Qt emits activated for a choice made by the user but not for setCurrentIndex. The signal is
    // therefore emitted by hand, or the editor's handlers for a choice would not run.
    static void choose(QComboBox* list, int item)
    {
        list->setCurrentIndex(item);
        emit list->activated(item);
    }

    static std::string text(const QLabel* label) { return label->text().toStdString(); }
};

}  // namespace

TEST_F(ConfigEditor, ShowingGetsTheGroupAndTheClockAndFillsEveryField)
{
    // Clicked directly, not through showEditor, because the get commands themselves are checked
    // here.
    frmServiceMenu->Button3Click();
    TfrmMeasureConf& f = *frmMeasureConf;
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_GET_CONFIG, CMD_GET_TIME}));
    EXPECT_EQ(f.caption(), "12345 Config");
    // The texts are rounded for display: 1.01325 bar shows as 1.013, and 298.15 K is 25.15 C and
    // shows as 25.1. The update must therefore not read an untouched field back from its text.
    const struct {
        QLineEdit* edit;
        const char* text;
    } edits[] = {
        {f.EditP1, "1.013"}, {f.EditP2, "0.5"},    {f.EditP3, "2"},       {f.EditT1, "25.1"},
        {f.EditT2, "0.0"},   {f.EditT3, "100.0"},  {f.Edit7, "1.103"},     {f.Edit8, "0.25"},
        {f.Edit9, "0.125"},  {f.Edit10, "50.0"},   {f.Edit11, "10"},      {f.Edit12, "20"},
        {f.Edit13, "30"},    {f.Edit23, "1.500"},  {f.Edit24, "22.250"},  {f.Edit22, "12.500"},
        {f.EditH2OcalcCorr, "0.750"}, {f.Edit14, "0.125"}, {f.Edit15, "0.875"}, {f.Edit16, "-1.5"},
        {f.Edit17, "2.5"},   {f.Edit18, "0.015"},  {f.Edit19, "0.04321"},
    };
    for (const auto& e : edits)
        EXPECT_EQ(e.edit->text().toStdString(), e.text) << e.edit->objectName().toStdString() << " " << e.text;
    const struct {
        QLabel* label;
        const char* text;
    } labels[] = {
        {f.LabelPcurrent, "1.5"}, {f.LabelPUnit1, "Bar"}, {f.LabelPUnit2, "Bar"}, {f.LabelPUnit3, "Bar"},
        {f.LabelTcurrent, "25.5"}, {f.LabelTUnit1, "C"},  {f.LabelTUnit2, "C"},   {f.LabelTUnit3, "C"},
        {f.LabelTFlange, "Gas temperature in flanges (C)"},
    };
    for (const auto& l : labels)
        EXPECT_EQ(text(l.label), l.text);
    EXPECT_EQ(f.ComboBoxPinMethod->currentText(), "Current loop");
    EXPECT_EQ(f.ComboBoxTinMethod->currentText(), "Serial");
    EXPECT_EQ(f.ComboBoxExtraInSelect->currentText(), "Gas- g/Nm3");
    EXPECT_EQ(f.ComboBoxH2OinMethod->currentText(), "Current loop (Extra)");
    EXPECT_EQ(f.ComboBoxPUnit->currentText(), "Bar");
    EXPECT_EQ(f.ComboBoxTUnit->currentText(), "C");
    for (QCheckBox* box : {f.CheckBoxLWidthAdaptive, f.CheckBoxDryConvert}) {
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(box->text(), "Yes");
    }
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(1981, 1, 1));
    EXPECT_EQ(f.DateTimePicker2->time(), QTime(1, 1, 1));
    EXPECT_TRUE(f.PageControl1->isTabVisible(3));
    // Filling changes the widgets as typing does, yet must leave both flags down. Otherwise
    // closing an untouched window would ask about an upload, and each update would set the clock.
    EXPECT_FALSE(f.changed);
    EXPECT_FALSE(f.timeChanged);
    EXPECT_TRUE(texts().empty());

    // In user mode the service page is hidden.
    f.hide();
    // The page's visibility is settled when the window is shown, so the new mode is set while it
    // is hidden and the menu button is pressed again.
    frmSelCon->AccessMode = Access::User;
    frmServiceMenu->Button3Click();
    EXPECT_FALSE(f.PageControl1->isTabVisible(3));
}

TEST_F(ConfigEditor, UpdateSendsExactlyTheGroupAndSetsTheClockOnlyWhenAPickerChanged)
{
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    // Unchanged, every field goes back as it came, the unused ones too.
    const ConfigVars original = analyserConfig();
    f.ButtonUpdate->click();
    // The group is uploaded and saved even when nothing was edited, while the clock is left alone.
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CONFIG, CMD_SAVE}));
    ASSERT_TRUE(sentConfig());
    EXPECT_TRUE(sameFields(*sentConfig(), original));
    EXPECT_EQ(texts(), std::vector<std::string>{CONFIG_DONE});

    clearSent();
    // The typed texts probe the number parsing: a comma works as the decimal point, "12abc" gives
    // its leading 12, and an empty field gives 0. The 27 C is stored as 300 K.
    f.EditP1->setText("1,25");
    f.EditT1->setText("27");
    f.Edit11->setText("12abc");
    f.Edit19->setText("");
    f.CheckBoxLWidthAdaptive->click();
    choose(f.ComboBoxTinMethod, 0);
    choose(f.ComboBoxExtraInSelect, 3);
    EXPECT_TRUE(f.changed);
    EXPECT_EQ(f.CheckBoxLWidthAdaptive->text(), "No");
    // Built from the original, so a field not listed below must come back exactly as it was read.
    ConfigVars expected = original;
    expected.gasPressFixed = 1.25f;
    expected.gasTempFixed = 300.0f;
    expected.mainLoopAvgs = 12;
    expected.airPressSensitCorr = 0;
    expected.lwidthAdaptive = 0;
    expected.gasTempInMethod = 0;
    expected.extraInSelect = 3;
    // F1 pressed inside an edit field does the same as the update button.
    pressKey(f.Edit7, Qt::Key_F1);
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CONFIG, CMD_SAVE}));
    ASSERT_TRUE(sentConfig());
    EXPECT_TRUE(sameFields(*sentConfig(), expected));
    EXPECT_TRUE(sameFields(instrumentVars.config, expected));
    EXPECT_FALSE(f.changed);

    // A picker changed: the configuration first, then the clock.
    clearSent();
    // The two pickers together make one clock value: two days after the start of 1980 and five
    // seconds give 2 * 86400 + 5.
    f.DateTimePicker1->setDate(QDate(1980, 1, 3));
    f.DateTimePicker2->setTime(QTime(0, 0, 5));
    EXPECT_TRUE(f.timeChanged);
    f.ButtonUpdateClick();
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CONFIG, CMD_SAVE, CMD_TIME}));
    EXPECT_EQ(peer->state()->clock, 2u * 86400 + 5);
    // The clock's box comes before the configuration's, the reverse of the order in which the
    // commands are sent.
    EXPECT_EQ(texts(), (std::vector<std::string>{TIME_DONE, CONFIG_DONE}));
    EXPECT_FALSE(f.timeChanged);

    clearSent();
    // The successful clock update took timeChanged down, so a second update sends no time.
    f.ButtonUpdateClick();
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CONFIG, CMD_SAVE}));
}

// timeChanged goes down only once the analyser has accepted the time. Until then it carries the
// wish to set the clock over to the next update.
TEST_F(ConfigEditor, AFailedClockUpdateIsRetriedAndAFailedUploadSetsNoClock)
{
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    f.DateTimePicker2->setTime(QTime(2, 0, 0));
    // The fault hits the time command alone, so the configuration still succeeds and both boxes
    // appear.
    peer->setFault(CMD_TIME, AnalyserPeer::Fault::Status, -5);
    f.ButtonUpdateClick();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Could not update instrument time.\nTransmission failed.",
                                                 CONFIG_DONE}));
    EXPECT_TRUE(f.timeChanged);

    peer->clearFaults();
    // Now the commands themselves are answered with an error. Status -3 reads "Upload failed.",
    // where the -5 above reads "Transmission failed.".
    peer->setCommandStatus(-3);
    clearSent();
    f.Edit7->setText("2.5");
    f.ButtonUpdateClick();
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CONFIG, CMD_SAVE}));  // no clock after a refused upload
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not upload configuration variables.\nUpload failed."});
    // The image keeps the typed value although the analyser refused it, and changed is down. The
    // clock is the one thing still marked as pending.
    EXPECT_FLOAT_EQ(instrumentVars.config.measureLength, 2.5f);
    EXPECT_FALSE(f.changed);
    EXPECT_TRUE(f.timeChanged);

    peer->setCommandStatus(0);
    clearSent();
    f.ButtonUpdateClick();
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CONFIG, CMD_SAVE, CMD_TIME}));
    // The date picker was not touched, so the day is still 366, and 7200 seconds are the two hours
    // chosen.
    EXPECT_EQ(peer->state()->clock, 86400u * 366 + 7200);
    EXPECT_FALSE(f.timeChanged);
}

TEST_F(ConfigEditor, EachRefusalShowsItsMessageAndSendsNothing)
{
    // The first case edits no field: the sample has dry conversion ticked, so altering the gas
    // set-up is enough to make it invalid. The two H2O cases lie just outside the allowed range of
    // 0 to 70.
    const struct {
        const char* name;
        std::function<void(TfrmMeasureConf&)> edit;
        const char* message;
    } cases[] = {
        {"dry basis with H2O as the only gas",
         [](TfrmMeasureConf&) {
             instrumentVars.settings.mainMode = 0;
             instrumentVars.gasline[0].gasType = 10;
         },
         "Could not use Dry basis conversion.\nCheck gas types."},
        {"fixed H2O above 70", [](TfrmMeasureConf& f) { f.Edit22->setText("70.01"); },
         "Invalid 'Fixed H2O'.\nMaximum H2O=70 %vol."},
        {"fixed H2O below 0", [](TfrmMeasureConf& f) { f.Edit22->setText("-0.001"); },
         "Invalid 'Fixed H2O'.\nMinimum H2O=0 %vol."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case alters these globals, so they are kept here and put back at the end of
        // the round. Otherwise the following cases would fail on the gas types before reaching
        // their own check.
        const SettingsVars settings = instrumentVars.settings;
        const GaslineVars line = instrumentVars.gasline[0];
        showEditor();
        // Taken after the editor is shown, because showing it loads the group into the image.
        const ConfigVars before = instrumentVars.config;
        TfrmMeasureConf& f = *frmMeasureConf;
        // The clock is changed as well, to show that a refusal holds back the time command along
        // with the upload.
        f.DateTimePicker2->setTime(QTime(3, 0, 0));
        f.Edit7->setText("4.5");
        c.edit(f);
        f.ButtonUpdateClick();
        EXPECT_TRUE(sentCodes().empty());
        EXPECT_EQ(texts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(f.changed);
        EXPECT_TRUE(sameFields(instrumentVars.config, before)) << "a refusal stores nothing";
        EXPECT_EQ(f.Edit7->text(), "4.5") << "the typed texts stay to be corrected";
        EXPECT_EQ(option("UNIT_P_INPUT"), UNIT_BAR);
        instrumentVars.settings = settings;
        instrumentVars.gasline[0] = line;
        // Hidden so that the next round's menu click fills the fields afresh instead of keeping
        // the refused texts.
        f.hide();
        resetOptionsWithoutPorts();
    }
}

TEST_F(ConfigEditor, MethodRulesRefuseTypedAndReadChoicesAlike)
{
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    // A refused choice falls back to the first item. It still counts as an edit, because the list
    // may now differ from what was read.
    choose(f.ComboBoxPinMethod, 3);
    EXPECT_EQ(f.ComboBoxPinMethod->currentIndex(), 0);
    EXPECT_EQ(texts(), std::vector<std::string>{REFUSED});
    EXPECT_TRUE(f.changed);

    // Extra input back to None while H2O comes from it: the H2O list is refused.
    clearSent();
    choose(f.ComboBoxExtraInSelect, 0);
    EXPECT_EQ(f.ComboBoxH2OinMethod->currentIndex(), 0);
    EXPECT_EQ(texts(), std::vector<std::string>{"Invalid combination of H2O input method and Extra current input.\n"
                                                "Select Extra current input first."});

    // Calculated H2O is allowed, with a warning as the list closes.
    clearSent();
    choose(f.ComboBoxH2OinMethod, 3);
    EXPECT_EQ(f.ComboBoxH2OinMethod->currentIndex(), 3);
    EXPECT_EQ(texts(), std::vector<std::string>{"This method only works for gas temperature below 90 deg C"});

    // Read from the analyser: the same refusal while filling; the image keeps
    // the code until the next update sends the first item.
    f.hide();
    clearSent();
    // Code 3 is the item refused above, this time arriving from the analyser and not from a click.
    peer->state()->vars.config.gasPressInMethod = 3;
    frmServiceMenu->Button3Click();
    EXPECT_EQ(texts(), std::vector<std::string>{REFUSED});
    EXPECT_EQ(f.ComboBoxPinMethod->currentIndex(), 0);
    EXPECT_EQ(instrumentVars.config.gasPressInMethod, 3);
    // Falling back during the fill is not an edit by the user, so unlike the refused click above
    // it leaves the flag down.
    EXPECT_FALSE(f.changed);
    clearSent();
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentConfig());
    EXPECT_EQ(sentConfig()->gasPressInMethod, 0);
}

TEST_F(ConfigEditor, ACodeTheListsDoNotOfferIsSentBackUnchanged)
{
    {
        const auto state = peer->state();
        state->vars.config.gasPressInMethod = 5;  // SERIAL2
        state->vars.config.gasTempInMethod = 200;
        state->vars.config.extraInSelect = 9;
        state->vars.config.h2oInMethod = 4;
    }
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    // Index -1 means that nothing is selected. The update has to take this as "keep the code from
    // the image", because storing the index itself would overwrite a setting this list cannot
    // show.
    for (QComboBox* list : {f.ComboBoxPinMethod, f.ComboBoxTinMethod, f.ComboBoxExtraInSelect, f.ComboBoxH2OinMethod})
        EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(texts().empty());
    // An unrelated edit gives the upload a real change while the four unknown codes pass through.
    f.Edit7->setText("3");
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentConfig());
    EXPECT_EQ(sentConfig()->gasPressInMethod, 5);
    EXPECT_EQ(sentConfig()->gasTempInMethod, 200);
    EXPECT_EQ(sentConfig()->extraInSelect, 9);
    EXPECT_EQ(sentConfig()->h2oInMethod, 4);
}

TEST_F(ConfigEditor, EveryValueEditSetsTheChangeFlagButPickersAndUnitsDoNot)
{
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    for (QLineEdit* edit : {f.EditP1, f.EditP2, f.EditP3, f.EditT1, f.EditT2, f.EditT3, f.Edit7, f.Edit8, f.Edit9,
                            f.Edit10, f.Edit11, f.Edit12, f.Edit13, f.Edit23, f.Edit24, f.Edit22, f.EditH2OcalcCorr,
                            f.Edit14, f.Edit15, f.Edit16, f.Edit17, f.Edit18, f.Edit19}) {
        // Lowered before each key press, so that every field has to raise the flag by itself. One
        // field left unconnected would otherwise be hidden by the field before it.
        f.changed = false;
        QTest::keyClicks(edit, "1");
        EXPECT_TRUE(f.changed) << edit->text().toStdString();
    }
    for (QCheckBox* box : {f.CheckBoxLWidthAdaptive, f.CheckBoxDryConvert}) {
        f.changed = false;
        box->click();
        EXPECT_TRUE(f.changed);
        EXPECT_EQ(box->text(), "No");
    }
    f.changed = false;
    // A picker raises its own flag, and a unit changes how values are shown but not the values, so
    // neither counts as a configuration edit.
    f.DateTimePicker1->setDate(QDate(1990, 5, 5));
    choose(f.ComboBoxPUnit, 1);
    choose(f.ComboBoxTUnit, 1);
    EXPECT_FALSE(f.changed);
    EXPECT_TRUE(f.timeChanged);
}

TEST_F(ConfigEditor, AUnitChangeRedrawsFromTheImageAndKeepsTheChangeFlag)
{
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    f.EditP1->setText("5");  // typed, not stored: the redraw discards it
    choose(f.ComboBoxPUnit, f.ComboBoxPUnit->findText("hPa"));
    // The texts are worked out again from the bar values in the image and shown in hPa without
    // decimals: 1.01325 gives 1013, 2 gives 2000 and the reading of 1.5 gives 1500.
    EXPECT_EQ(f.EditP1->text(), "1013");
    EXPECT_EQ(f.EditP3->text(), "2000");
    EXPECT_EQ(text(f.LabelPcurrent), "1500");
    EXPECT_EQ(text(f.LabelPUnit2), "hPa");
    // The redraw sets texts but restores the flag as it found it: still up here from the typed 5,
    // and still down after the temperature unit changes below.
    EXPECT_TRUE(f.changed);

    f.changed = false;
    choose(f.ComboBoxTUnit, f.ComboBoxTUnit->findText("F"));
    // 25.15 C * 1.8 + 32 is 77.27, shown as 77.3, and 50 C gives 122.0.
    EXPECT_EQ(f.EditT1->text(), "77.3");
    EXPECT_EQ(f.Edit10->text(), "122.0");
    EXPECT_EQ(text(f.LabelTFlange), "Gas temperature in flanges (F)");
    EXPECT_EQ(text(f.LabelTUnit3), "F");
    EXPECT_FALSE(f.changed);

    // Typed in the new units, stored in bar and kelvin.
    f.EditP2->setText("1013");
    // 80.6 F less 32 and divided by 1.8 is 27 C, which is stored as 300 K.
    f.EditT2->setText("80.6");
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentConfig());
    EXPECT_FLOAT_EQ(sentConfig()->gasPressAt4mA, 1.013f);
    EXPECT_FLOAT_EQ(sentConfig()->gasTempAt4mA, 300.0f);
    // Untouched, as read: not the shown "1013" hPa and "77.3" F read back.
    EXPECT_EQ(sentConfig()->gasPressFixed, 1.01325f);
    EXPECT_EQ(sentConfig()->gasTempFixed, 298.15f);
    EXPECT_FLOAT_EQ(sentConfig()->flangeTemp, 323.0f);
}

TEST_F(ConfigEditor, TheUnitOptionsAreReadAtStartAndWrittenOnUpdate)
{
    // The stored numbers are unit codes, not positions in the list: 20 selects hPa here, and 17 is
    // written for mBar below.
    regWriteInt("UNIT_P_INPUT", 20);
    regWriteInt("UNIT_T_INPUT", UNIT_F);
    // The options are read when the forms are created, so they have to be written before this
    // call.
    recreateForms();
    // The new selection form does not carry the mode from SetUp, so it is set again.
    frmSelCon->AccessMode = Access::Service;
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    EXPECT_EQ(f.ComboBoxPUnit->currentText(), "hPa");
    EXPECT_EQ(f.ComboBoxTUnit->currentText(), "F");
    EXPECT_EQ(f.EditP1->text(), "1013");
    EXPECT_EQ(f.EditT1->text(), "77.3");

    choose(f.ComboBoxPUnit, f.ComboBoxPUnit->findText("mBar"));
    choose(f.ComboBoxTUnit, f.ComboBoxTUnit->findText("K"));
    EXPECT_EQ(option("UNIT_P_INPUT"), 20);  // a choice alone writes nothing
    f.ButtonUpdateClick();
    EXPECT_EQ(option("UNIT_P_INPUT"), 17);
    EXPECT_EQ(option("UNIT_T_INPUT"), UNIT_K);
    recreateForms();
    // Goes through the global pointer, because the reference taken above belongs to the form that
    // recreateForms has replaced.
    EXPECT_EQ(frmMeasureConf->ComboBoxPUnit->currentText(), "mBar");
    EXPECT_EQ(frmMeasureConf->ComboBoxTUnit->currentText(), "K");
}

TEST_F(ConfigEditor, ReloadReadingsGetsOnlyTheClockAndRedrawsTheCurrentValues)
{
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    // A typed text that has not been stored is dropped by the reload, which draws the fields from
    // the image again.
    f.EditT1->setText("99");
    peer->state()->clock = 0;
    // The readings are changed in the image directly. The reload shows them without asking the
    // analyser, and 283.25 K appears as 10.25 C.
    instrumentVars.readings.gasPressure = 0.75f;
    instrumentVars.readings.gasTemperature = 283.25f;
    f.ButtonReadings->click();
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_TIME});
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(1980, 1, 1));
    EXPECT_EQ(f.DateTimePicker2->time(), QTime(0, 0, 0));
    EXPECT_EQ(text(f.LabelPcurrent), "0.75");
    EXPECT_EQ(text(f.LabelTcurrent), "10.25");
    EXPECT_EQ(f.EditT1->text(), "25.1");
    EXPECT_TRUE(texts().empty());

    // When the clock cannot be read, the pickers keep the date and time they had.
    peer->setFault(CMD_GET_TIME, AnalyserPeer::Fault::Status, -5);
    f.ButtonReadings->click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get instrument time.\nTransmission failed."});
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(1980, 1, 1));
}

TEST_F(ConfigEditor, FailedGetsAlertAndTheWindowShowsTheImage)
{
    peer->setFault(CMD_GET_CONFIG, AnalyserPeer::Fault::Status, -5);
    peer->setFault(CMD_GET_TIME, AnalyserPeer::Fault::Status, -5);
    // Differs from the analyser's 1.103, so seeing 9.5 proves that the field came from the image.
    // The failed first get does not stop the second, hence the two boxes.
    instrumentVars.config.measureLength = 9.5f;
    frmServiceMenu->Button3Click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Could not get configuration variables.\nTransmission failed.",
                                                 "Could not get instrument time.\nTransmission failed."}));
    EXPECT_EQ(frmMeasureConf->Edit7->text(), "9.5");
    EXPECT_FALSE(frmMeasureConf->changed);
}

TEST_F(ConfigEditor, TheClockIsShownAndSentWithoutAnyZoneShift)
{
    const char* const oldZone = std::getenv("TZ");
    // Copied, because the pointer from getenv may no longer be valid after setenv. Later the
    // pointer is used only to tell whether TZ was set at all.
    const std::string kept = oldZone ? oldZone : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // The zone belongs to the whole process, so it is put back on every way out of the test. tzset
    // is needed after each change for the time functions to take it up.
    const ScopeExit restore([&] {
        if (oldZone)
            setenv("TZ", kept.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    });
    // 2020-07-01 12:00:00, in summer time here.
    const std::uint32_t summer = 14792u * 86400 + 12 * 3600;
    peer->state()->clock = summer;
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(2020, 7, 1));
    EXPECT_EQ(f.DateTimePicker2->time(), QTime(12, 0, 0));
    EXPECT_EQ(f.DateTimePicker1->minimumDate(), QDate(1980, 1, 1));
    EXPECT_EQ(f.DateTimePicker2->minimumTime(), QTime(0, 0, 0));

    // A step of one second shows that the way from clock to pickers and back loses nothing.
    f.DateTimePicker2->setTime(QTime(12, 0, 1));
    f.ButtonUpdateClick();
    EXPECT_EQ(peer->state()->clock, summer + 1);
    // Before the analyser's first moment the date is held at it.
    f.DateTimePicker1->setDate(QDate(1979, 12, 31));
    f.DateTimePicker2->setTime(QTime(0, 0, 0));
    f.ButtonUpdateClick();
    EXPECT_EQ(peer->state()->clock, 0u);
}

TEST_F(ConfigEditor, TheCloseQuestionUploadsOnYesAndTheWindowClosesWhatever)
{
    showEditor();
    TfrmMeasureConf& f = *frmMeasureConf;
    // With no edits there is no question, and the window just closes.
    EXPECT_TRUE(f.Close());
    EXPECT_TRUE(sink.boxes().empty());

    showEditor();
    f.Edit22->setText("80");  // refused
    // The answer is set up before Close, because the question is asked and answered while Close is
    // running.
    sink.answer(platform::BOX_YES);
    // Close succeeds although the upload was refused, so the typed 80 is gone and the next showing
    // fills the field again.
    EXPECT_TRUE(f.Close());
    ASSERT_EQ(sink.boxes().size(), 2u);
    EXPECT_EQ(sink.boxes()[0].text, "Upload changes to configuration variables?");
    EXPECT_EQ(sink.boxes()[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(sink.boxes()[1].text, "Invalid 'Fixed H2O'.\nMaximum H2O=70 %vol.");
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_FALSE(f.isVisible());

    showEditor();
    f.Edit7->setText("2.25");
    sink.answer(platform::BOX_YES);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CONFIG, CMD_SAVE}));
    EXPECT_FLOAT_EQ(analyserConfig().measureLength, 2.25f);
}

TEST_F(ConfigEditor, MeasurementCaptionsOpenTheEditorOnTheirListAndTheFlangeCaptionOnTheUnit)
{
    TfrmInstReadText& w = *frmInstReadText;
    TfrmMeasureConf& f = *frmMeasureConf;
    // Each row pairs a caption of the measurement window with the page and the list it should lead
    // to.
    const struct {
        std::function<void()> click;
        int page;
        QWidget* focused;
    } cases[] = {
        {[&] { w.LabelGasTempClick(); }, 0, f.ComboBoxTinMethod},
        {[&] { w.LabelGasPressClick(); }, 0, f.ComboBoxPinMethod},
        {[&] { w.LabelDryConvtClick(); }, 2, f.ComboBoxH2OinMethod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        f.hide();
        // Page 1 is no row's target, so landing on the expected page proves that the click moved
        // there.
        f.PageControl1->setCurrentIndex(1);
        clearSent();
        c.click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_GET_CONFIG, CMD_GET_TIME}));
        EXPECT_EQ(f.PageControl1->currentIndex(), c.page);
        // Asks the window which of its children holds the focus, which works even when the window
        // is not the active one.
        EXPECT_EQ(f.focusWidget(), c.focused);
        // Already open: brought forward on the page, without a reload.
        f.PageControl1->setCurrentIndex(1);
        clearSent();
        c.click();
        // Loading again here would throw away what the user has typed in the open editor.
        EXPECT_TRUE(sentCodes().empty());
        EXPECT_EQ(f.PageControl1->currentIndex(), c.page);
    }
    f.PageControl1->setCurrentIndex(1);
    QTest::mouseClick(f.LabelTFlange, Qt::LeftButton);
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    EXPECT_EQ(f.focusWidget(), f.ComboBoxTUnit);
}
