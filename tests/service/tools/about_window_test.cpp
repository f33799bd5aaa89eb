// The About window against the fake analyser: its texts under each brand, the
// version and build of the program, the firmware of the analyser read last,
// and the keys and button that close it.
#include "tests/support/editor_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <string>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/tools/kx6About.h"
#include "tests/support/clipped_texts.h"

namespace {

// The tests here set the firmware text in the fake analyser first and connect afterwards, because
// connectTo is the step that reads it into instrumentVars. A text changed after the connection
// stays unseen until the next connectTo, which the test of the second analyser relies on.
class AboutWindow : public EditorTest {
protected:
    // The analyser read as the connection roads read it.
    static void connectTo(AnalyserPeer& analyser)
    {
        // The link to an earlier analyser has to go first: one test connects three times, to two
        // different peers.
        closeLink();
        openTcpLinkTo(analyser);
        // Without an active link the read below has nobody to ask, so the helper ends here.
        ASSERT_TRUE(CS().active());
        ASSERT_EQ(readAllVariables(instrumentVars), 0);
    }

    static void setFirmware(AnalyserPeer& analyser, const char* progVer)
    {
        const auto state = analyser.state();
        // The size of the field bounds the copy, so a longer text is cut and still ends in a null.
        std::snprintf(state->vars.info.progVer, sizeof state->vars.info.progVer, "%s", progVer);
    }

    static void showAbout()
    {
        // In the loop over the brands the window is still open from the round before. Hiding it
        // makes each call a fresh opening, not a mere change of focus.
        frmAbout->hide();
        showOrFocusForm(frmAbout);
    }
};

TEST_F(AboutWindow, TextsOfEachBrandWithTheProgramVersionAndTheAnalysersFirmware)
{
    setFirmware(*peer, "ZURKX6 #6.1f1-6");
    connectTo(*peer);
    // The ampersand and the trailing blank are there on purpose: Label4 is expected to hold the
    // caption unchanged.
    AppCaption = "Service & test ";
    const char* version = nullptr;
    ASSERT_EQ(programVersion(&version), 0);
    const std::string programVersionText(version);

    // The same analyser answers in all three rounds, so what differs comes from the brand alone.
    // Own shows the firmware text as sent, the other two drop its first three letters: "ZURKX6
    // #6.1f1-6" becomes "KX6 #6.1f1-6".
    const struct {
        Brand brand;
        const char* firm;
        const char* product;
        const char* firmware;
    } cases[] = {
        {Brand::Own, "Zurvane Instruments", "RV-II gas monitor", "ZURKX6 #6.1f1-6"},
        {Brand::Olm, "OLM", "QT40 gas analyzer", "KX6 #6.1f1-6"},
        {Brand::Brandex, "BRANDEX", "PELLOGRIMD Laser gas analyser", "KX6 #6.1f1-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.brand));
        selConState.brand = c.brand;
        showAbout();
        EXPECT_EQ(frmAbout->caption(), "About");
        EXPECT_EQ(frmAbout->Label8->text(), c.firm);
        EXPECT_EQ(frmAbout->Label9->text(), "Service Software for");
        EXPECT_EQ(frmAbout->Label7->text(), c.product);
        EXPECT_EQ(frmAbout->Label1->text(), "Name:");
        EXPECT_EQ(frmAbout->Label4->text(), "Service & test ");
        EXPECT_EQ(frmAbout->Label2->text(), "Version:");
        EXPECT_EQ(frmAbout->Label3->text(), "Build:");
        // Version and build are the program's version cut at its last dot.
        EXPECT_FALSE(frmAbout->Label6->text().isEmpty());
        // With no dot in the build, the joined text below can match only if the cut was made at
        // the last dot: 1.2.3 has to give 1.2 and 3.
        EXPECT_FALSE(frmAbout->Label6->text().contains('.'));
        EXPECT_EQ((frmAbout->Label5->text() + "." + frmAbout->Label6->text()).toStdString(), programVersionText);
        EXPECT_EQ(frmAbout->Label11->text(), "Firmware version:");
        EXPECT_EQ(frmAbout->Label12->text(), c.firmware);
        EXPECT_EQ(clippedTexts(frmAbout), QStringList());
    }
    EXPECT_TRUE(texts().empty());
}

TEST_F(AboutWindow, ReopenedAfterANewConnectionItNamesTheNewAnalysersFirmware)
{
    // A brand other than Own, so that the shortening of the firmware text shows as well.
    selConState.brand = Brand::Olm;
    setFirmware(*peer, "ZURKX6 first #6.1f1-6");
    connectTo(*peer);
    showOrFocusForm(frmServiceMenu);
    frmServiceMenu->Button11->click();
    ASSERT_TRUE(frmAbout->isVisible());
    EXPECT_EQ(frmAbout->Label12->text(), "KX6 first #6.1f1-6");
    frmAbout->Button1->click();
    EXPECT_FALSE(frmAbout->isVisible());

    AnalyserPeer other;
    // This text already begins with KX6 and has to come through unchanged.
    setFirmware(other, "KX6 second #6.1f1-6");
    connectTo(other);
    frmServiceMenu->Button11->click();
    ASSERT_TRUE(frmAbout->isVisible());
    EXPECT_EQ(frmAbout->Label12->text(), "KX6 second #6.1f1-6");
    // A firmware text longer than the first one still shows whole.
    setFirmware(other, "ZURKX6 much longer one #6.1f1-6");
    // The window closes before the new connection, so the next click opens it anew and fills in
    // the firmware just read.
    frmAbout->Button1->click();
    connectTo(other);
    frmServiceMenu->Button11->click();
    EXPECT_EQ(frmAbout->Label12->text(), "KX6 much longer one #6.1f1-6");
    EXPECT_EQ(clippedTexts(frmAbout), QStringList());
}

TEST_F(AboutWindow, EscAndOkCloseItAndOtherKeysLeaveItOpen)
{
    showAbout();
    // An ordinary key first, to show that it is Esc that closes the window and not just any key
    // press.
    pressKey(frmAbout, Qt::Key_A);
    EXPECT_TRUE(frmAbout->isVisible());
    pressKey(frmAbout, Qt::Key_Escape);
    EXPECT_FALSE(frmAbout->isVisible());

    showAbout();
    frmAbout->Button1->click();
    EXPECT_FALSE(frmAbout->isVisible());
    EXPECT_TRUE(texts().empty());
}

}  // namespace
