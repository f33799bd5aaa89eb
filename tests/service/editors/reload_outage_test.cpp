// Editors reopened while the analyser is away: every way a reload fails ends
// with the window's own message and fields filled from the image, so that
// nothing typed in an earlier open reaches the analyser later.
#include "tests/support/editor_fixture.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "kit/form_kit.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6GuardVar.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6SettingsVar.h"
#include "service/editors/kx6TCPConfig.h"

namespace {

// The configuration editor reports two failed requests in a row, its variables and then the
// instrument time. The second text is shared by the table row and the single test below.
const char* const TIME_FAILURE = "Could not get instrument time.\nTransmission failed.";

// Adds to the editor fixture a start where the program and the analyser hold the same values, a
// way to lose the analyser, and a check of what the user was told about it.
class EditorOutage : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The settings and the guard check each other: both pass as read.
        peer->state()->vars.guard.maxLaserDC = 200;
        // Copied after the guard limit is set, so both sides hold 200. A field that later differs
        // from the image can then only come from typing or from a failed refill.
        instrumentVars = peer->state()->vars;
        frmSelCon->AccessMode = Access::Service;
    }

    // The analyser goes, and the readings road has met the loss already: the
    // next request reconnects, and the refused reconnect throws.
    void analyserGoneAndNoticed()
    {
        analyserGone();
        ReadingsRecord readings{};
        // This request is meant to fail. What it throws does not matter here, so everything is
        // caught, and the loss is then known before an editor makes its own request.
        try {
            getReadings(readings);
        } catch (...) {
        }
        // Drops whatever the failed reading showed, so that later checks see only the editor's
        // messages.
        sink.clear();
    }

    // The window's own messages end what was shown, and no box shows an
    // exception's text of its own.
    void expectOwnFailures(const std::vector<std::string>& failures)
    {
        // Only the tail is compared: with three boxes shown and two failures expected, the
        // comparison starts at the second box. The size check keeps that start from falling before
        // the first one.
        const std::vector<std::string> shown = texts();
        ASSERT_GE(shown.size(), failures.size());
        EXPECT_TRUE(std::equal(failures.begin(), failures.end(), shown.end() - failures.size()))
            << ::testing::PrintToString(shown);
        for (const platform::MessageBoxRequest& box : sink.boxes())
            EXPECT_NE(box.icon, platform::BoxIcon::Error) << box.text;
    }
};

// True only if decoding gives an empty result and every compared field equals the expected record.
// A frame that decodes with a remark fails even when its values match.
template <typename Record>
bool decodesAs(const fakeframes::Frame& frame, const Record& expected)
{
    // Zeroed first, so that a field the decoder does not fill is compared as zero and not as a
    // chance value.
    Record sent{};
    return fakeframes::decode(frame.fields, sent).empty() && sameFields(sent, expected);
}

// One row of the table for each editor. Window and field are functions because the form pointers
// have to be read while a test runs, not when the table is built.
struct Reopen {
    const char* name;
    std::function<void()> open;
    std::function<TVarEditor*()> window;
    std::function<QLineEdit*()> field;  // typed into in the first open
    std::vector<std::string> failures;
    const char* uploadFailure;
    int groupCode;  // what the update after the outage sends; 0: it is refused
    std::function<bool(const fakeframes::Frame&, const InstrumentVars& analyser)> sentAsRead;
};

// GoogleTest finds this by its name and argument type and prints the editor's name for a
// parameter, where it would otherwise dump the bytes of the struct.
void PrintTo(const Reopen& c, std::ostream* out)
{
    *out << c.name;
}

class EditorReopenedInAnOutage : public EditorOutage, public ::testing::WithParamInterface<Reopen> {};

}  // namespace

// Three steps: type and discard, reopen during the outage, update after it. The discarded text
// must be gone from the field at the second step and from the frame at the third.
TEST_P(EditorReopenedInAnOutage, ShowsTheImageAndItsOwnFailureAndAnUpdateSendsNothingTypedBefore)
{
    const Reopen& c = GetParam();
    c.open();
    // The same pointer is read again after the window was closed and reopened, so closing must not
    // destroy the window.
    QLineEdit* field = c.field();
    const QString read = field->text();
    // Appending a digit makes the text differ from what was read whatever that was, for example
    // "10" becomes "107".
    field->setText(read + QStringLiteral("7"));
    ASSERT_TRUE(c.window()->changed);
    // The answer is queued before Close(), which asks its question and needs the reply within the
    // call. No discards the typed text without an upload.
    sink.answer(platform::BOX_NO);
    ASSERT_TRUE(c.window()->Close());

    analyserGoneAndNoticed();
    c.open();
    expectOwnFailures(c.failures);
    EXPECT_EQ(field->text(), read);
    EXPECT_FALSE(c.window()->changed);

    analyserBack();
    c.window()->ButtonUpdateClick();
    // The network editor's row has code 0 and no sentAsRead function, so it must leave here,
    // before that function would be called.
    if (c.groupCode == 0) {
        EXPECT_TRUE(sentCodes().empty());
        return;
    }
    // The group goes out first and the save command second. Stopping on a mismatch also guarantees
    // that a first frame exists for the next line.
    ASSERT_EQ(sentCodes(), (std::vector<int>{c.groupCode, CMD_SAVE}));
    const fakeframes::Frame sent = peer->frames().front();
    EXPECT_TRUE(c.sentAsRead(sent, peer->state()->vars)) << ::testing::PrintToString(sent.fields);
}

// Here the open succeeds and only the update meets the outage. The network editor therefore gets
// as far as its upload too, although its row refuses the update in the test above.
TEST_P(EditorReopenedInAnOutage, AnUpdateWhileTheAnalyserIsAwayEndsWithItsOwnUploadFailure)
{
    const Reopen& c = GetParam();
    c.open();
    analyserGoneAndNoticed();
    c.field()->setText(c.field()->text() + QStringLiteral("7"));
    c.window()->ButtonUpdateClick();
    expectOwnFailures({c.uploadFailure});
}

// Each row ties an editor to its exact failure texts and group code, so a changed message in an
// editor needs the same change here. The row's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Editors, EditorReopenedInAnOutage,
    ::testing::Values(
        Reopen{"Info", [] { frmServiceMenu->Button6Click(); }, [] { return frmInfoVar; },
               [] { return frmInfoVar->Edit3; }, {"Could not get info variables. Transmission failed."},
               "Could not upload info variables. Upload failed.",
               CMD_INFO,
               [](const fakeframes::Frame& f, const InstrumentVars& v) { return decodesAs(f, v.info); }},
        Reopen{"Settings", [] { frmServiceMenu->Button2Click(); }, [] { return frmSettingsVar; },
               [] { return frmSettingsVar->Edit13; }, {"Could not get settings variables.\nTransmission failed."},
               "Could not upload settings variables.\nUpload failed.",
               CMD_SETTINGS,
               [](const fakeframes::Frame& f, const InstrumentVars& v) { return decodesAs(f, v.settings); }},
        Reopen{"Guard", [] { frmServiceMenu->Button5Click(); }, [] { return frmGuardVar; },
               [] { return frmGuardVar->Edit9; }, {"Could not get guard variables. Transmission failed."},
               "Could not upload guard variables. Upload failed.",
               CMD_GUARD,
               [](const fakeframes::Frame& f, const InstrumentVars& v) { return decodesAs(f, v.guard); }},
        Reopen{"Gasline", [] { forms::openGasLineEditor(0); }, [] { return frmLineParam; },
               [] { return frmLineParam->Edit11; }, {"Could not get gasline variables.\nTransmission failed."},
               "Could not upload gasline parameters.\nUpload failed.",
               CMD_GASLINE0,
               [](const fakeframes::Frame& f, const InstrumentVars& v) { return decodesAs(f, v.gasline[0]); }},
        Reopen{"Configuration", [] { frmServiceMenu->Button3Click(); }, [] { return frmMeasureConf; },
               [] { return frmMeasureConf->Edit11; },
               {"Could not get configuration variables.\nTransmission failed.", TIME_FAILURE},
               "Could not upload configuration variables.\nUpload failed.",
               CMD_CONFIG,
               [](const fakeframes::Frame& f, const InstrumentVars& v) { return decodesAs(f, v.config); }},
        // Its update waits for a reload that reached the analyser.
        Reopen{"Network", [] { frmTCPConfig->hide(); showOrFocusForm(frmTCPConfig); }, [] { return frmTCPConfig; },
               [] { return frmTCPConfig->Edit9; }, {"Could not get TCP/IP variables. Transmission failed."},
               "Could not upload TCP/IP variables. Upload failed.", 0, nullptr}),
    [](const ::testing::TestParamInfo<Reopen>& info) { return std::string(info.param.name); });

TEST_F(EditorOutage, AConfigurationReopenedWhileTheAnalyserIsAwayShowsTheImageAndSendsOnlyWhatIsTypedNext)
{
    frmServiceMenu->Button3Click();
    TfrmMeasureConf& f = *frmMeasureConf;
    // A copy by value, because the image itself may change during the test and the expected record
    // is built from this state at the end.
    const ConfigVars read = instrumentVars.config;
    ASSERT_EQ(f.Edit11->text(), "10");
    f.Edit11->setText("12");
    // 80 is above the maximum of 70, so F1 is refused. Both typed texts, 12 and 80, are still in
    // the fields when Escape closes the window.
    f.Edit22->setText("80");
    pressKey(f.Edit22, Qt::Key_F1);
    EXPECT_EQ(texts(), std::vector<std::string>{"Invalid 'Fixed H2O'.\nMaximum H2O=70 %vol."});
    pressKey(f.Edit22, Qt::Key_Escape);
    ASSERT_FALSE(f.isVisible());

    analyserGoneAndNoticed();
    frmServiceMenu->Button3Click();
    expectOwnFailures({"Could not get configuration variables.\nTransmission failed.", TIME_FAILURE});
    EXPECT_EQ(f.Edit11->text(), "10");
    EXPECT_EQ(f.Edit22->text(), "0.000");
    EXPECT_FALSE(f.changed);

    analyserBack();
    // The only entry after the outage, and within the limit of 70. Had the earlier 12 survived in
    // Edit11, it would travel in the same record and the comparison below would fail.
    f.Edit22->setText("5");
    pressKey(f.Edit22, Qt::Key_F1);
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_CONFIG, CMD_SAVE}));
    ConfigVars expected = read;
    expected.h2oFixed = 5;
    ASSERT_TRUE(sentConfig());
    EXPECT_TRUE(sameFields(*sentConfig(), expected));
}

TEST_F(EditorOutage, AMainModeThatCouldNotBeSentLeavesTheProgramTheAnalysersGasLines)
{
    frmServiceMenu->Button2Click();
    ASSERT_EQ(instrumentVars.settings.mainMode, 3);
    analyserGoneAndNoticed();
    // 5 lies in the permitted range 0 to 7, so the update passes its checks and gets to the
    // question and the upload, which is where it has to fail.
    frmSettingsVar->Edit22->setText("5");
    sink.answer(platform::BOX_YES);  // "Change 'Main measure mode'?"
    frmSettingsVar->ButtonUpdateClick();
    expectOwnFailures({"Could not upload settings variables.\nUpload failed."});
    // The mode must be back at 3 after the failed upload, since the program derives its number of
    // gas lines from it and the analyser never received the 5.
    EXPECT_EQ(instrumentVars.settings.mainMode, 3);
}
