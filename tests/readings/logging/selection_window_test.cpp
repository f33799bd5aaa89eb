// The log-variable selection window: the rows each analyser variant shows,
// the check-all set, accepting and restoring, the presets and the close
// question.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "kit/forms.h"
#include "platform/message_sink.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6SelLogVar.h"
#include "readings/log_writers.h"
#include "tests/support/font_scale.h"
#include "tests/support/startup_fixture.h"

namespace {

class SelectionWindow : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // Opened from the logging window, whose first show has made its own selection.
        frmLogReadings->show();
        pump();
        frmLogReadings->hide();
        initTextLogOptions(&textLogOptions);
        // The hidden lines outlive a show: a user-mode show of one line resets them.
        showFor(1, Access::User);
        frmSelLogVar->hide();
        const int gases[3] = {2, 5, 15}, units[3] = {3, 4, 7};
        const char* formats[3] = {"%7.3f", "%10.3f", "%6.1f"};
        for (int i = 0; i < 3; ++i) {
            GaslineVars& line = instrumentVars.gasline[i];
            line.gasType = static_cast<byte>(gases[i]);
            line.gasUnit = static_cast<byte>(units[i]);
            std::snprintf(line.concFmt, sizeof line.concFmt, "%s", formats[i]);
            instrumentVars.readings.gasConcInst[i] = 1.25f + i;
        }
    }
    void TearDown() override
    {
        initTextLogOptions(&textLogOptions);
        StartupTest::TearDown();
    }

    // Shows the window for a main mode in an access mode.
    void showFor(int mainMode, Access accessMode)
    {
        instrumentVars.settings.mainMode = mainMode;
        forms::selCon->AccessMode = accessMode;
        frmSelLogVar->hide();
        frmSelLogVar->show();
        pump();
    }

    static std::vector<int> ticked()
    {
        std::vector<int> flags;
        for (int flag = 0; flag < SEL_LOG_VARIABLES; ++flag)
            if (frmSelLogVar->variable(flag)->isChecked())
                flags.push_back(flag);
        return flags;
    }
    static std::vector<int> accepted()
    {
        std::vector<int> flags;
        for (int flag = 0; flag < TEXT_LOG_COLUMNS; ++flag)
            if (textLogOptions.columns[flag])
                flags.push_back(flag);
        return flags;
    }
    static std::vector<int> range(int from, int to, std::vector<int> more = {})
    {
        std::vector<int> flags;
        for (int flag = from; flag <= to; ++flag)
            flags.push_back(flag);
        flags.insert(flags.end(), more.begin(), more.end());
        std::sort(flags.begin(), flags.end());
        return flags;
    }
    static std::vector<bool> panelsShown()
    {
        return {!frmSelLogVar->Panel1->isHidden(), !frmSelLogVar->Panel2->isHidden(),
                !frmSelLogVar->Panel3->isHidden(), !frmSelLogVar->Panel4->isHidden(),
                !frmSelLogVar->Panel7->isHidden()};
    }
};

TEST_F(SelectionWindow, EachVariantShowsItsPanelsAndCheckAllTicksThem)
{
    struct Case {
        int mainMode;
        Access accessMode;
        std::vector<bool> panels;  // lines 1-4, spectral temperature
        std::vector<int> checkAll;
    };
    const std::vector<int> singles = range(18, 21, range(25, 34));
    const Case cases[] = {
        {1, Access::Service, {true, false, false, false, false}, range(0, 5, singles)},
        {3, Access::Service, {true, true, true, false, false}, range(0, 17, singles)},
        // Line 3's width, position and amplitude are not its own in main mode 4.
        {4, Access::Service, {true, true, true, false, false}, range(0, 14, singles)},
        {6, Access::Service, {true, true, true, false, true}, range(0, 17, range(22, 24, singles))},
        {6, Access::User, {true, false, false, false, true}, range(0, 5, range(22, 24, singles))},
        // Service mode keeps the lines that user mode left out.
        {6, Access::Service, {true, false, false, false, true}, range(0, 5, range(22, 24, singles))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "main mode " << c.mainMode << ", access mode " << int(c.accessMode));
        initTextLogOptions(&textLogOptions);
        showFor(c.mainMode, c.accessMode);
        EXPECT_EQ(panelsShown(), c.panels);
        frmSelLogVar->ButtonCheckAll->click();
        EXPECT_TRUE(frmSelLogVar->selectionModified);
        frmSelLogVar->ButtonAccept->click();
        EXPECT_EQ(accepted(), c.checkAll);
        EXPECT_FALSE(frmSelLogVar->isVisible());
        EXPECT_TRUE(texts().empty()) << "an accept asks nothing";
    }
}

TEST_F(SelectionWindow, LineRowsFollowTheMainMode)
{
    showFor(4, Access::Service);
    EXPECT_EQ(frmSelLogVar->Label10->text().toStdString(), "CO2-in");
    for (int box : {16, 17, 18})
        EXPECT_TRUE(frmSelLogVar->CheckBox[box]->isHidden()) << box;

    showFor(6, Access::Service);  // three panels, the third with position and amplitude only
    for (int box : {13, 14, 15, 16})
        EXPECT_TRUE(frmSelLogVar->CheckBox[box]->isHidden()) << box;
    EXPECT_FALSE(frmSelLogVar->CheckBox[17]->isHidden());
    EXPECT_FALSE(frmSelLogVar->CheckBox[18]->isHidden());

    // Back to a variant whose third line has all six readings.
    showFor(3, Access::Service);
    for (int box = 13; box <= 18; ++box)
        EXPECT_FALSE(frmSelLogVar->CheckBox[box]->isHidden()) << box;
    EXPECT_EQ(frmSelLogVar->Label10->text().toStdString(), "CO2");
}

// Each row caption names the boxes on its line: its vertical centre lies
// within every box of its row, at the normal and at a large font; and the
// captions read as enabled while their boxes are.
void expectCaptionsOnTheirRows()
{
    struct Row {
        const char* caption;
        std::vector<QCheckBox*> boxes;
    };
    TfrmSelLogVar& w = *frmSelLogVar;
    const char* lineRows[6] = {"Concentration Inst.", "Concentration Avg.", "Concentration Std.",
                               "Line width",          "Line position",      "Line amplitude"};
    std::vector<Row> rows;
    for (int r = 0; r < 6; ++r)
        rows.push_back({lineRows[r], {w.variable(r), w.variable(6 + r), w.variable(12 + r)}});
    const std::pair<const char*, QCheckBox*> singles[] = {
        {"Transmission (%)", w.LabelTransmisVal}, {"Gas Temperature (C)", w.LabelGasTempVal},
        {"Gas Pressure (Bar abs.)", w.LabelGasPressVal}, {"Dry conversion factor", w.LabelDryConvtVal},
        {"Inst", w.Label67}, {"Avg", w.Label68}, {"Std", w.Label69},
        {"Max. Direct", w.Label50}, {"Dark Direct", w.Label51}, {"Laser temp. (V)", w.Label52},
        {"Laser temp. err. (V)", w.Label53}, {"Peltier pump (A)", w.Label54}, {"Moulation ampl. (V)", w.Label55},
        {"TU temperature (C)", w.Label56}, {"RU temperature (C)", w.Label57},
        {"Extra Current Input (mA)", w.Label75}, {"Air pressure (Bar abs.)", w.Label58},
    };
    for (const auto& [caption, box] : singles)
        rows.push_back({caption, {box}});

    const QList<QLabel*> labels = w.findChildren<QLabel*>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        QLabel* caption = nullptr;
        for (QLabel* label : labels)
            if (label->text() == QString::fromLatin1(row.caption) && label->isVisibleTo(&w))
                caption = label;
        ASSERT_NE(caption, nullptr);
        const int centre = caption->mapTo(&w, caption->rect().center()).y();
        int boxesSeen = 0;
        for (QCheckBox* box : row.boxes) {
            if (!box->isVisibleTo(&w))
                continue;
            ++boxesSeen;
            const QRect at(box->mapTo(&w, QPoint(0, 0)), box->size());
            EXPECT_GE(centre, at.top()) << box->text().toStdString();
            EXPECT_LE(centre, at.bottom()) << box->text().toStdString();
            EXPECT_EQ(caption->isEnabled(), box->isEnabled()) << "a caption reads as its boxes do";
        }
        EXPECT_GT(boxesSeen, 0);
    }
}

TEST_F(SelectionWindow, RowCaptionsStandOnTheLineOfTheirBoxes)
{
    instrumentVars.settings.airPressSensor = 1;
    showFor(7, Access::Service);  // three line panels and the spectral temperature
    expectCaptionsOnTheirRows();
    frmSelLogVar->hide();
    {
        const ScaledFont large(1.75);
        recreateForms();
        showFor(7, Access::Service);
        expectCaptionsOnTheirRows();
        frmSelLogVar->hide();
    }
    recreateForms();
}

// Each line's frame stands clear of its header: room between its top edge
// and the bold gas name, as beside its boxes, at any font.
TEST_F(SelectionWindow, LineFramesStandClearOfTheirHeaders)
{
    for (double scale : {1.0, 1.75}) {
        SCOPED_TRACE(testing::Message() << "font x " << scale);
        const ScaledFont font(scale);
        recreateForms();
        for (int line = 0; line < 3; ++line)
            std::snprintf(instrumentVars.gasline[line].concFmt, sizeof instrumentVars.gasline[line].concFmt, "%s",
                          "%7.3f");
        showFor(7, Access::Service);
        TfrmSelLogVar& w = *frmSelLogVar;
        QFrame* panels[3] = {w.Panel1, w.Panel2, w.Panel3};
        QLabel* headers[3] = {w.Label2, w.Label3, w.Label10};
        for (int p = 0; p < 3; ++p) {
            ASSERT_TRUE(panels[p]->isVisible());
            const int edge = panels[p]->mapTo(&w, QPoint(0, 0)).y() + panels[p]->frameWidth();
            const QRect text = headers[p]->fontMetrics().boundingRect(headers[p]->text());
            const QRect box = headers[p]->contentsRect();
            const int textTop = headers[p]->mapTo(&w, box.topLeft()).y() + (box.height() - text.height()) / 2;
            EXPECT_GE(textTop - edge, panels[p]->frameWidth() + 2) << p;
        }
        frmSelLogVar->hide();
    }
    recreateForms();
}

TEST(SelectionValueText, DropsAOneDigitWidthAndShowsUnfitValuesAsWhatTheyAre)
{
    struct Case {
        const char* format;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {"%7.3f", 1.25, "1.250 ppm"},
        {"%5.2f", 1.25, "1.25 ppm"},
        {"%10.3f", 1.25, "     1.250 ppm"},
        {"%.1f", 1.25, "1.2 ppm"},
        {"%s", 1.25, "1.250 ppm"},  // not a concentration format: the default's shape
        {"%7.3f", NAN, "nan ppm"},  // not a number: shown as such, never the reading before
        {"%7.3f", -NAN, "nan ppm"},
        {"%7.3f", -INFINITY, "-inf ppm"},
        {"%7.3f", 3.4e38, "3e+38 ppm"},  // no wider than a reading
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectionValueText(c.format, c.value, "ppm"), c.shown) << c.format;
}

TEST_F(SelectionWindow, ClosingAfterAClickAsksAndNoPutsTheBoxesBack)
{
    textLogOptions.columns[0] = 1;
    textLogOptions.columns[18] = 1;
    for (int answer : {platform::BOX_NO, platform::BOX_YES}) {
        SCOPED_TRACE(answer);
        showFor(3, Access::Service);
        sink.clear();
        frmSelLogVar->CheckBox[2]->click();
        frmSelLogVar->LabelTransmisVal->click();
        sink.answer(answer);
        frmSelLogVar->ButtonExit->click();
        EXPECT_EQ(texts(), std::vector<std::string>{"Accept logging parameters?"});
        EXPECT_FALSE(frmSelLogVar->isVisible());
        EXPECT_TRUE(frmLogReadings->isVisible()) << "the logging window comes to the front";
        if (answer == platform::BOX_NO) {
            EXPECT_EQ(ticked(), (std::vector<int>{0, 18}));
            EXPECT_EQ(accepted(), (std::vector<int>{0, 18}));
        } else {
            EXPECT_EQ(accepted(), (std::vector<int>{0, 1}));
        }
    }
}

TEST_F(SelectionWindow, LayoutChangesAloneAskNothingAndAreLostUnlessAccepted)
{
    showFor(1, Access::Service);
    frmSelLogVar->RadioButton2->click();
    EXPECT_TRUE(frmSelLogVar->ComboBox2->isEnabled());
    frmSelLogVar->ComboBox2->setCurrentIndex(2);
    frmSelLogVar->ButtonExit->click();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(textLogOptions.fixedWidth, 1);
    EXPECT_EQ(textLogOptions.separator, '\t');
}

TEST_F(SelectionWindow, PresetsSetTheLayoutTheTextLogIsMadeWith)
{
    struct Case {
        QPushButton* TfrmSelLogVar::*preset;
        const char* prefix;
        byte fixedWidth, namesOnTop;
    };
    const Case cases[] = {
        {&TfrmSelLogVar::Button6, "\" ", 0, 1},
        {&TfrmSelLogVar::Button5, "# ", 1, 0},
    };
    showFor(1, Access::Service);
    frmSelLogVar->CheckBox25->setChecked(false);
    frmSelLogVar->ComboBox3->setCurrentIndex(1);
    frmSelLogVar->ComboBox2->setCurrentIndex(3);
    frmSelLogVar->CheckBox27->setChecked(true);
    frmSelLogVar->Edit2->setText(QStringLiteral("kept"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        (frmSelLogVar->*c.preset)->click();
        EXPECT_FALSE(frmSelLogVar->selectionModified);
        frmSelLogVar->AcceptSelection();
        EXPECT_STREQ(textLogOptions.commentPrefix, c.prefix);
        EXPECT_EQ(textLogOptions.fixedWidth, c.fixedWidth);
        EXPECT_EQ(textLogOptions.namesOnTop, c.namesOnTop);
        EXPECT_EQ(textLogOptions.separator, '\t');
        EXPECT_EQ(textLogOptions.decimalChar, '.');
        EXPECT_EQ(textLogOptions.includeComment, 1) << "the comment is left alone";
        EXPECT_STREQ(textLogOptions.comment, "kept");
        EXPECT_STREQ(textLogOptions.lineEnd, "\n");
    }
    EXPECT_EQ(textLogOptions.includeHeader, 1) << "the default ticks the header";
}

TEST_F(SelectionWindow, AcceptTakesTheLayoutControls)
{
    showFor(1, Access::Service);
    frmSelLogVar->Edit1->setText(QStringLiteral("12345678901234567890"));
    frmSelLogVar->RadioButton2->click();
    struct Case {
        int index;
        char separator;
    };
    for (const Case& c : {Case{0, '\t'}, Case{1, ' '}, Case{2, ';'}, Case{3, ':'}}) {
        frmSelLogVar->ComboBox2->setCurrentIndex(c.index);
        frmSelLogVar->AcceptSelection();
        EXPECT_EQ(textLogOptions.separator, c.separator) << c.index;
    }
    frmSelLogVar->ComboBox3->setCurrentIndex(1);
    frmSelLogVar->AcceptSelection();
    EXPECT_EQ(textLogOptions.decimalChar, ',');
    EXPECT_EQ(textLogOptions.fixedWidth, 0);
    EXPECT_STREQ(textLogOptions.commentPrefix, "1234567890123456");
}

TEST_F(SelectionWindow, TheAirPressureRowNeedsItsSensor)
{
    for (byte sensor : {byte(0), byte(1)}) {
        instrumentVars.settings.airPressSensor = sensor;
        instrumentVars.readings.airPressure = 0.9876f;
        showFor(1, Access::Service);
        EXPECT_EQ(!frmSelLogVar->Label58->isHidden(), sensor != 0);
        EXPECT_EQ(!frmSelLogVar->Label49->isHidden(), sensor != 0);
        if (sensor) {
            EXPECT_EQ(frmSelLogVar->Label58->text().toStdString(), "0.988");
        }
    }
}

}  // namespace
