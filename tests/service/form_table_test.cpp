// The window list is the one place a window is added: every row is made under
// its handle, in its order, and removed again; a call between the window
// folders that was never wired stops a debug build.
#include "tests/support/startup_fixture.h"

#include <QWidget>

#include <set>
#include <string>

#include "kit/forms.h"
#include "service/app_forms.h"
#include "service/connection/kx6mainf.h"

class FormTable : public StartupTest {};

TEST_F(FormTable, EveryListedWindowIsMadeUnderItsHandleAndRemovedAgain)
{
    const std::vector<forms::FormEntry> made = forms::all();
    ASSERT_FALSE(made.empty());
    EXPECT_STREQ(made.front().name, "frmSelCon");
    EXPECT_EQ(made.front().form, static_cast<QWidget*>(frmSelCon));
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

    destroyAllForms();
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
