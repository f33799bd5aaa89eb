// The guard editor against the fake analyser: fill, upload of exactly its
// group, the refusals that send nothing, and the close question after one.
#include "tests/support/editor_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "link/requests.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6GuardVar.h"

namespace {

// Drives the guard editor window through its real buttons while a fake analyser answers. SetUp
// gives the analyser a distinct value for each guard field and copies its whole state to
// instrumentVars, so image and analyser start out equal. The tests open the window from the
// service menu, type into its edits, update or close, then compare the commands sent, the group
// they carried, the message boxes and the changed flag. showEditor ends by clearing the record, so
// a test that uses it sees only what its own later steps caused.
class GuardEditor : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const auto state = peer->state();
        GuardVars& g = state->vars.guard;
        g.minLaserTemp = 2.5f;
        g.maxLaserTemp = 0.75f;
        g.minBoxTemp = -10;
        g.maxBoxTemp = 55;
        g.minSupplyVolt = 22.5f;
        g.maxPeltPump = 1.25f;
        g.maxLaserDC = 200;
        g.minDirect = 7;
        // Small enough to be shown with an exponent, as "1E-05".
        g.minTransmission = 1e-5f;
        g.lowSignalLevel = 0.5f;
        g.lwThreshold = 100;
        // The two spare fields have no edit in the window. Nonzero values make an upload that
        // dropped or zeroed them fail the comparison.
        g.spareFloat = 4.5f;
        g.spareInt = -77;
        // This is the lower bound for the guard's maximum laser DC. The 200 above passes it, and
        // so does 120 itself.
        state->vars.settings.laserDC = 120;
        state->vars.settings.mainMode = 0;  // one gas line
        // Must come after the assignments above. Showing the editor fetches only the guard group,
        // so the settings and gas lines that the checks read have to be in the image already.
        instrumentVars = state->vars;
    }

    void showEditor()
    {
        frmServiceMenu->Button5Click();
        clearSent();
    }

    static bool sameGuard(const GuardVars& a, const GuardVars& b) { return sameFields(a, b); }

    // Lists the edits by their number, so position i in a list of shown texts belongs to Edit i+1.
    // The expected texts follow the same order.
    std::vector<QLineEdit*> edits() const
    {
        const TfrmGuardVar& f = *frmGuardVar;
        return {f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit7, f.Edit8, f.Edit9, f.Edit10, f.Edit11};
    }
};

}  // namespace

TEST_F(GuardEditor, ShowingGetsTheGroupAndFillsEveryField)
{
    // Set beforehand, so that the false expected below proves that showing the window resets it.
    frmGuardVar->changed = true;
    frmServiceMenu->Button5Click();
    TfrmGuardVar& f = *frmGuardVar;
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_GUARD});
    EXPECT_EQ(f.caption(), "12345 Guard");
    EXPECT_EQ(f.ButtonReload->text(), "&Reload variables");
    QStringList shown;
    for (QLineEdit* e : edits())
        shown << e->text();
    EXPECT_EQ(shown, (QStringList{"2.5", "0.75", "-10", "55", "22.5", "1.25", "200", "7", "1E-05", "0.5", "100"}));
    EXPECT_FALSE(f.changed);
    EXPECT_TRUE(texts().empty());

    QStringList captions;
    // Direct children come in the order in which they were added to the window, so the expected
    // list checks the order of the labels as well as their wording.
    for (const QLabel* label : f.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        captions << label->text();
    EXPECT_EQ(captions, (QStringList{"Min laser temperature (V)", "Max laser temperature (V)",
                                     QString::fromUtf8("Min box temperature (\u00b0C)"),
                                     QString::fromUtf8("Max box temperature (\u00b0C)"), "Min supply voltage (V)",
                                     "Max peltier pump rate (A)", "Max laser DC       [0-255]",
                                     "Min direct signal  [0-255]", "Min light transmission (%)", "Low signal level",
                                     "Linewidth threshold"}));
}

TEST_F(GuardEditor, UpdateSendsTheGroupWithItsUnshownFieldsAndNotifies)
{
    showEditor();
    TfrmGuardVar& f = *frmGuardVar;
    // A comma works as the decimal sign, so this is stored as 3.5. The empty text on the next line
    // is stored as 0.
    f.Edit1->setText("3,5");
    f.Edit4->setText("");
    // Equal to the laser DC in the settings, which is still accepted; only a lower value is
    // refused.
    f.Edit7->setText("120");
    f.Edit8->setText("255");
    f.Edit9->setText("2.5");
    f.Edit10->setText("7");  // above the threshold, but no gas line measures its width
    f.Edit11->setText("6");
    EXPECT_TRUE(f.changed);

    // Starts from what the analyser holds, so the fields not typed here, the spare ones among
    // them, are expected back unchanged.
    GuardVars expected = peer->state()->vars.guard;
    expected.minLaserTemp = 3.5f;
    expected.maxBoxTemp = 0;
    expected.maxLaserDC = 120;
    expected.minDirect = 255;
    expected.minTransmission = 2.5f;
    expected.lowSignalLevel = 7;
    expected.lwThreshold = 6;

    f.ButtonUpdate->click();
    EXPECT_EQ(sentCodes(), (std::vector<int>{CMD_GUARD, CMD_SAVE}));
    ASSERT_TRUE(sentGuard());
    EXPECT_TRUE(sameGuard(*sentGuard(), expected));
    EXPECT_TRUE(sameGuard(peer->state()->vars.guard, expected));
    EXPECT_EQ(texts(), std::vector<std::string>{"Guard variables updated successfully"});
    EXPECT_FALSE(f.changed);

    // Typed back to what the reload had filled in: a change since the update, so it is read.
    clearSent();
    f.Edit7->setText("200");
    f.ButtonUpdateClick();
    ASSERT_TRUE(sentGuard());
    // The update stored 120. Had the editor still compared with the texts of the reload, "200"
    // would have looked untouched and 120 would have been sent again.
    EXPECT_EQ(sentGuard()->maxLaserDC, 200);
}

TEST_F(GuardEditor, ARefusedValueAlertsSendsNothingAndKeepsTheChange)
{
    const struct {
        const char* name;
        std::function<void(TfrmGuardVar&)> edit;
        const char* message;
    } cases[] = {
        {"laser DC 256", [](TfrmGuardVar& f) { f.Edit7->setText("256"); },
         "'Max laser DC' must be in the range [0-255]"},
        {"laser DC -1", [](TfrmGuardVar& f) { f.Edit7->setText("-1"); },
         "'Max laser DC' must be in the range [0-255]"},
        {"laser DC below the settings", [](TfrmGuardVar& f) { f.Edit7->setText("100"); },
         "'Max laser DC' can not be lower than 'Laser DC' (Settings)"},
        {"laser DC below the settings as last loaded",
         [](TfrmGuardVar& f) {
             // Only the image changes; the analyser still holds 120. The 150 typed next would pass
             // against 120 and fails against 160, which shows that the check reads the image.
             instrumentVars.settings.laserDC = 160;
             f.Edit7->setText("150");
         },
         "'Max laser DC' can not be lower than 'Laser DC' (Settings)"},
        {"direct signal 256", [](TfrmGuardVar& f) { f.Edit8->setText("256"); },
         "'Min direct signal' must be in the range [0-255]"},
        {"low signal above the threshold while the line measures its width",
         [](TfrmGuardVar& f) {
             // With main mode 0 the first gas line is the one in use, so its flag switches the
             // comparison on, and 5 against 3 is refused.
             instrumentVars.gasline[0].flags |= GASLINE_FLAG_LWIDTH_CORRECT;
             f.Edit10->setText("5");
             f.Edit11->setText("3");
         },
         "'Low signal level' can not be larger than 'Linewidth threshold'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back what an earlier case did to the image, such as the laser DC of 160 or the
        // line width flag. Showing the editor does not reload these groups, so they would leak
        // into the next case.
        instrumentVars.settings = peer->state()->vars.settings;
        instrumentVars.gasline[0].flags = 0;
        showEditor();
        // Taken after the show, because that reloads the guard group into the image.
        const GuardVars before = instrumentVars.guard;
        TfrmGuardVar& f = *frmGuardVar;
        // A valid edit beside the refused one. It must stay in the window but must not reach the
        // image, so a partial store would be noticed.
        f.Edit2->setText("0.5");
        c.edit(f);
        f.ButtonUpdate->click();
        EXPECT_EQ(texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(sentCodes().empty());
        EXPECT_TRUE(sameFields(instrumentVars.guard, before)) << "a refusal stores nothing";
        EXPECT_EQ(f.Edit2->text(), "0.5");
        EXPECT_TRUE(f.changed);
        // Hiding skips the close question, which the changed flag, still set after the refusal,
        // would otherwise bring up.
        f.hide();
    }
}

TEST_F(GuardEditor, ClosingAfterARefusalStillAsks)
{
    showEditor();
    TfrmGuardVar& f = *frmGuardVar;
    f.Edit7->setText("256");
    f.ButtonUpdateClick();
    // Drops the refusal's own message, so the texts checked below come from closing alone.
    clearSent();

    // Yes tries the update again; the window closes whatever it gave.
    sink.answer(platform::BOX_YES);
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Upload changes to instrument?",
                                                 "'Max laser DC' must be in the range [0-255]"}));
    EXPECT_TRUE(sentCodes().empty());

    // The next show reloads and forgets the refused entry.
    showEditor();
    EXPECT_EQ(f.Edit7->text(), "200");
    f.Edit8->setText("300");
    f.ButtonUpdateClick();
    clearSent();
    sink.answer(platform::BOX_NO);
    EXPECT_TRUE(f.Close());
    // Just one box: answering No makes no further update attempt, so the refusal of 300 is not
    // shown again. The assertion also guards the index on the next line.
    ASSERT_EQ(sink.boxes().size(), 1u);
    EXPECT_EQ(sink.boxes()[0].text, "Upload changes to instrument?");
    EXPECT_TRUE(sentCodes().empty());
}

TEST_F(GuardEditor, FailedTransfersAlertAndTheWindowStaysUsable)
{
    peer->setFault(CMD_GET_GUARD, AnalyserPeer::Fault::Status, -5);
    // Differs from the 7 that the analyser holds, so a shown "33" proves that a failed fetch
    // leaves the image alone and fills the window from it.
    instrumentVars.guard.minDirect = 33;
    frmGuardVar->changed = true;
    frmServiceMenu->Button5Click();
    TfrmGuardVar& f = *frmGuardVar;
    EXPECT_EQ(f.Edit8->text(), "33");
    EXPECT_FALSE(f.changed);
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not get guard variables. Transmission failed."});

    peer->clearFaults();
    peer->setCommandStatus(-3);
    clearSent();
    f.Edit9->setText("42");
    f.ButtonUpdateClick();
    // Only the first command is fixed here; the test leaves open what follows a failed upload.
    EXPECT_EQ(sentCodes().front(), CMD_GUARD);
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not upload guard variables. Upload failed."});
    // The values are stored in the image before the transfer and stay there when it fails. The
    // changed flag is cleared as well, although the analyser did not accept the group.
    EXPECT_EQ(instrumentVars.guard.minTransmission, 42.0f);
    EXPECT_FALSE(f.changed);
}
