// The password window, the access mode and the service menu, on an image
// filled by the test instead of an analyser.
#include "tests/support/startup_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <cstring>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "link/serial.h"
#include "readings/kx6InstReadText.h"
#include "service/connection/kx6Password.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6GuardVar.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6SettingsVar.h"

namespace {

class Login : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        instrumentVars.info.instSerNo = 1234;
        std::strcpy(instrumentVars.info.passw, "Secret");
        frmSelCon->hide();
        frmPassword->show();
    }

    void type(const char* text)
    {
        frmPassword->EditPassword->setText(QString::fromLatin1(text));
    }
};

}  // namespace

TEST_F(Login, ShowingThePasswordWindowCaptionsItAndStartsTheTimer)
{
    EXPECT_EQ(frmPassword->caption(), AppCaption + "1234");
    EXPECT_TRUE(frmSelCon->Timer1->isActive());
    EXPECT_EQ(frmPassword->EditPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frmSelCon->AccessMode, Access::Choosing);
    type("ab");
    EXPECT_EQ(frmPassword->EditPassword->displayText(), QStringLiteral("**"));  // not the style's bullet
}

TEST_F(Login, OnlyTheExactPasswordOpensTheServiceMenu)
{
    struct Case {
        const char* analyser;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {"Secret", "Secret", true},
        {"Secret", "secret", false},
        {"Secret", "Secret ", false},
        {"Secret", "", false},
        {"", "", true},
        {"", " ", false},
        {"0123456789abcdef", "0123456789abcdef", true},  // all 16 characters count
        {"0123456789abcdef", "0123456789abcde", false},
    };
    for (const Case& c : cases) {
        recreateForms();
        instrumentVars.info.instSerNo = 1234;
        std::strcpy(instrumentVars.info.passw, c.analyser);
        frmSelCon->hide();
        frmPassword->show();
        sink.clear();
        type(c.typed);
        frmPassword->ButtonAdvanced->click();
        if (c.accepted) {
            EXPECT_TRUE(texts().empty()) << c.typed;
            EXPECT_EQ(frmSelCon->AccessMode, Access::Service);
            EXPECT_TRUE(frmServiceMenu->isVisible());
            EXPECT_EQ(frmServiceMenu->caption(), AppCaption + "1234");
            EXPECT_FALSE(frmPassword->isVisible());
        } else {
            EXPECT_EQ(texts(), (std::vector<std::string>{"Invalid password"})) << c.typed;
            EXPECT_EQ(frmSelCon->AccessMode, Access::Choosing);
            EXPECT_TRUE(frmPassword->isVisible());
            EXPECT_TRUE(frmPassword->EditPassword->text().isEmpty());
            EXPECT_FALSE(frmServiceMenu->isVisible());
        }
    }
}

TEST_F(Login, EnterInThePasswordEditIsTheAdvancedButton)
{
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        sink.clear();
        type("wrong");
        frmPassword->EditPassword->setFocus();
        pressKey(frmPassword->EditPassword, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(texts(), (std::vector<std::string>{"Invalid password"}));
    }
    type("Secret");
    pressKey(frmPassword->EditPassword, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(frmServiceMenu->isVisible());
    EXPECT_EQ(frmSelCon->AccessMode, Access::Service);
}

TEST_F(Login, UserModeOpensTheMeasurementWindow)
{
    frmPassword->ButtonUserMode->click();
    EXPECT_TRUE(frmInstReadText->isVisible());
    EXPECT_EQ(tag(frmInstReadText->Panel8), 0);  // user mode starts with the extra readings off
    EXPECT_EQ(frmSelCon->AccessMode, Access::User);
    EXPECT_FALSE(frmPassword->isVisible());
    EXPECT_FALSE(frmServiceMenu->isVisible());
}

TEST_F(Login, ClosingThePasswordWindowAsksExitProgram)
{
    sink.answer(platform::BOX_NO);
    EXPECT_FALSE(frmPassword->Close());
    auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Exit program?");
    EXPECT_EQ(boxes[0].caption, AppCaption);
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::None);
    EXPECT_TRUE(frmPassword->isVisible());
    EXPECT_EQ(frmSelCon->AccessMode, Access::Choosing);
    EXPECT_FALSE(programEnded());

    sink.answer(platform::BOX_YES);
    EXPECT_TRUE(frmPassword->Close());
    EXPECT_TRUE(programEnded());
    EXPECT_FALSE(frmSelCon->Timer1->isActive());
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
}

TEST_F(Login, UserModeMeasurementWindowAsksBeforeEndingTheProgram)
{
    frmPassword->ButtonUserMode->click();
    sink.answer(platform::BOX_NO);
    EXPECT_FALSE(frmInstReadText->Close());
    EXPECT_FALSE(programEnded());
    EXPECT_TRUE(frmInstReadText->Close());  // Yes
    EXPECT_TRUE(programEnded());
    EXPECT_FALSE(frmSelCon->Timer1->isActive());
}

namespace {

class Menu : public Login {
protected:
    void SetUp() override
    {
        Login::SetUp();
        type("Secret");
        frmPassword->ButtonAdvanced->click();
        ASSERT_TRUE(frmServiceMenu->isVisible());
        sink.clear();
    }

    std::vector<std::string> visibleItems() const
    {
        std::vector<std::string> out;
        for (QAction* item : frmServiceMenu->PopupMenu1->actions())
            if (item->isVisible())
                out.push_back(item->text().toStdString());
        return out;
    }
};

// An editor whose close question keeps it open.
class RefusingLineEditor : public TfrmLineParam {
protected:
    bool FormCloseQuery() override { return false; }
};

}  // namespace

TEST_F(Menu, GasLinePopupOffersTheLinesOfTheMainMode)
{
    instrumentVars.gasline[0].gasType = 2;
    instrumentVars.gasline[1].gasType = 3;
    instrumentVars.gasline[2].gasType = 250;  // not in the table
    const std::string o2 = "O2", nh3 = "NH3";
    struct Case {
        int mainMode;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {0, {"Gas &1: " + o2}},
        {1, {"Gas &1: " + o2}},
        {2, {"Gas &1: " + o2, "Gas &2: " + nh3}},
        {3, {"Gas &1: " + o2, "Gas &2: " + nh3, "Gas &3: "}},
        {4, {"Gas &1: " + o2, "Gas &2: " + nh3, "Gas &3:  Input"}},
        {5, {"Gas &1: " + o2, "Gas &2: " + nh3 + " Temp"}},
        {6, {"Gas &1: " + o2, "Gas &2: " + nh3, "Gas &3:  Temp"}},
        {7, {"Gas &1: " + o2, "Gas &2: " + nh3, "Gas &3:  Temp"}},
    };
    for (const Case& c : cases) {
        instrumentVars.settings.mainMode = c.mainMode;
        frmServiceMenu->Button4->click();
        EXPECT_EQ(visibleItems(), c.items) << c.mainMode;
        frmServiceMenu->PopupMenu1->hide();
    }
    EXPECT_TRUE(texts().empty());

    instrumentVars.settings.mainMode = 9;
    frmServiceMenu->Button4->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Invalid mainMode: 9."}));
    frmServiceMenu->PopupMenu1->hide();
}

TEST_F(Menu, ChoosingALineOpensTheEditorOnIt)
{
    frmServiceMenu->LinenoSelect(frmServiceMenu->N21);
    EXPECT_TRUE(frmLineParam->isVisible());
    EXPECT_EQ(frmLineParam->Tag, 1);
    EXPECT_EQ(frmLineParam->caption(), "1234 Gas-2");

    frmServiceMenu->LinenoSelect(frmServiceMenu->N31);  // closes it and reopens it on line 3
    EXPECT_TRUE(frmLineParam->isVisible());
    EXPECT_EQ(frmLineParam->Tag, 2);
    EXPECT_EQ(frmLineParam->caption(), "1234 Gas-3");
}

TEST_F(Menu, AnEditorThatRefusesToCloseKeepsItsLine)
{
    TForm* original = forms::lineParam;
    RefusingLineEditor refusing;
    forms::lineParam = &refusing;
    frmServiceMenu->LinenoSelect(frmServiceMenu->N11);
    ASSERT_TRUE(refusing.isVisible());
    EXPECT_EQ(refusing.Tag, 0);

    frmServiceMenu->LinenoSelect(frmServiceMenu->N21);
    EXPECT_TRUE(refusing.isVisible());
    EXPECT_EQ(refusing.Tag, 0);
    forms::lineParam = original;
}

TEST_F(Menu, ButtonsOpenTheirWindows)
{
    struct Case {
        QPushButton* button;
        QWidget* window;
        const char* caption;
    };
    const Case cases[] = {
        {frmServiceMenu->Button1, frmInstReadText, "1234 Measurements"},
        {frmServiceMenu->Button2, frmSettingsVar, "1234 Settings"},
        {frmServiceMenu->Button5, frmGuardVar, "1234 Guard"},
        {frmServiceMenu->Button6, frmInfoVar, "1234 Info"},
    };
    for (const Case& c : cases) {
        c.button->click();
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_EQ(c.window->windowTitle().toStdString(), c.caption);
    }
    // No link here: the editors that reload when shown say so.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Could not get settings variables.\nTransmission failed.",
                                                 "Could not get guard variables. Transmission failed.",
                                                 "Could not get info variables. Transmission failed."}));
}

TEST_F(Menu, SpeedKeysDoNothingOffAPlainSerialLink)
{
    struct Case {
        LinkMode linkMode;
        std::uint8_t modem;
        std::uint8_t demo;
    };
    const Case cases[] = {{LinkMode::Tcp, 0, 0}, {LinkMode::None, 0, 1}, {LinkMode::Serial, 1, 0}};
    for (const Case& c : cases) {
        linkState.linkMode = c.linkMode;
        linkState.modemLink = c.modem;
        linkState.demoMode = c.demo;
        for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
            for (Qt::Key key : {Qt::Key_F, Qt::Key_G})
                EXPECT_TRUE(frmServiceMenu->FormShortCut(key, modifiers));
        }
        EXPECT_TRUE(texts().empty());
        EXPECT_EQ(linkState.linkMode, c.linkMode);
    }
    linkState.linkMode = LinkMode::None;
    linkState.modemLink = 0;
    EXPECT_FALSE(frmServiceMenu->FormShortCut(Qt::Key_F, Qt::NoModifier));
}

TEST_F(Menu, EscAsksExitProgramAndTheExitButtonDoesNot)
{
    sink.answer(platform::BOX_NO);
    pressKey(frmServiceMenu->Button1, Qt::Key_Escape);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Exit program?"}));
    EXPECT_TRUE(frmServiceMenu->isVisible());
    EXPECT_FALSE(programEnded());

    sink.clear();
    frmServiceMenu->Button10->click();
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(programEnded());
    EXPECT_FALSE(frmSelCon->Timer1->isActive());
    EXPECT_EQ(linkState.linkMode, LinkMode::None);
}

TEST_F(Menu, MeasurementWindowInServiceModeReturnsToTheMenu)
{
    frmServiceMenu->Button1->click();
    frmServiceMenu->showMinimized();
    EXPECT_TRUE(frmInstReadText->Close());
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(frmServiceMenu->isVisible());
    EXPECT_FALSE(frmServiceMenu->isMinimized());
    EXPECT_FALSE(programEnded());
}
