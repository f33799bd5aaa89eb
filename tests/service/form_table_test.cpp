// The window list is the one place a window is added: every row is made under
// its handle, in its order, and removed again in the reverse order; a call
// between the window folders that was never wired stops a debug build.
#include "tests/support/startup_fixture.h"

#include <QObject>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "kit/forms.h"
#include "service/app_forms.h"
#include "service/connection/kx6mainf.h"

class FormTable : public StartupTest {};

// The order is the program's: the first form made is the main window, and a
// form may use those made before it while it is made (the password window, the
// third, puts the connection window's access mode to "waiting"). So the forms
// go in the reverse order: none before a form made later that may still use it.
const std::vector<std::string> makingOrder = {
    "frmSelCon", "frmTCPCon", "frmPassword", "frmServiceMenu", "frmInfoVar",
    "frmInstReadText", "frmSettingsVar", "frmInstReadGraph", "dlgMinMax", "frmLineParam",
    "frmGuardVar", "frmFileDownUp", "frmLogReadings", "frmMeasureConf", "frmSelLogVar",
    "frmErrorLog", "frmInstReadSecHarm", "frmInstrumentControl", "frmCalibrateInstrument", "frmModemCon",
    "frmTCPConfig", "frmAbout", "frmADControl", "frmProgressBar", "frmAuxTest",
};

TEST_F(FormTable, EveryListedWindowIsMadeUnderItsHandleInOrderAndRemovedInReverse)
{
    const std::vector<forms::FormEntry> made = forms::all();
    ASSERT_FALSE(made.empty());
    std::vector<std::string> madeNames;
    for (const forms::FormEntry& entry : made)
        madeNames.push_back(entry.name);
    EXPECT_EQ(madeNames, makingOrder);
    EXPECT_EQ(made.front().form, static_cast<QWidget*>(frmSelCon));
    EXPECT_EQ(frmSelCon->AccessMode, Access::Choosing);
    EXPECT_EQ(forms::selCon, static_cast<SelConShared*>(frmSelCon));
    std::set<QWidget*> widgets;
    std::set<std::string> names;
    for (const forms::FormEntry& entry : made) {
        ASSERT_NE(entry.form, nullptr) << entry.name;
        EXPECT_TRUE(entry.form->isWindow()) << entry.name;
        EXPECT_EQ(entry.form->isVisible(), entry.form == made.front().form) << entry.name;
        widgets.insert(entry.form);
        names.insert(entry.name);
    }
    EXPECT_EQ(widgets.size(), made.size());
    EXPECT_EQ(names.size(), made.size());

    std::vector<std::string> removed;
    for (const forms::FormEntry& entry : made)
        QObject::connect(entry.form, &QObject::destroyed, [&removed, name = std::string(entry.name)] {
            removed.push_back(name);
        });
    destroyAllForms();
    EXPECT_EQ(removed, std::vector<std::string>(makingOrder.rbegin(), makingOrder.rend()));
    for (const forms::FormEntry& entry : forms::all())
        EXPECT_EQ(entry.form, nullptr) << entry.name;
    EXPECT_EQ(forms::selCon, nullptr);
    EXPECT_EQ(frmSelCon, nullptr);
    createAllForms();
}

TEST(FormCallsDeathTest, ACallThatWasNeverWiredStopsADebugBuildByName)
{
#ifdef NDEBUG
    GTEST_SKIP() << "a release build skips such a call";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const forms::Calls unwired;
    EXPECT_DEATH(unwired.brand(), "forms::calls.brand was called before it was wired");
    EXPECT_DEATH(unwired.reloadSpectrum(nullptr), "forms::calls.reloadSpectrum was called");
#endif
}
