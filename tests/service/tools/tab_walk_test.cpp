// Tab and Shift+Tab walk the error log, the calibration and the auxiliary
// test windows from their first control through every button and back round,
// out of the grids and the report, past what only shows a value.
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "kit/form_keys.h"
#include "service/tools/AuxTest.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "service/tools/kx6ErrorLog.h"
#include "tests/support/short_timings.h"
#include "tests/support/startup_fixture.h"

namespace {

std::string named(const QWidget* w)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text().toStdString();
    return w ? w->metaObject()->className() : "nothing";
}

std::vector<std::string> names(const std::vector<QWidget*>& controls)
{
    std::vector<std::string> out;
    for (const QWidget* w : controls)
        out.push_back(named(w));
    return out;
}

}  // namespace

class TabWalk : public StartupTest {
protected:
    ShortLinkTimings shortTimings;
};

TEST_F(TabWalk, TabFromTheFirstControlReachesEveryButtonAndComesBackRound)
{
    instrumentVars.settings.mainMode = 3;
    const struct {
        const char* name;
        std::function<QWidget*()> form;
        // Controls that only show a value: no stop of the walk.
        std::function<std::vector<QWidget*>()> displayOnly;
    } windows[] = {
        {"error log", [] { return static_cast<QWidget*>(frmErrorLog); }, [] { return std::vector<QWidget*>{}; }},
        {"calibration", [] { return static_cast<QWidget*>(frmCalibrateInstrument); },
         [] {
             const TfrmCalibrateInstrument& w = *frmCalibrateInstrument;
             return std::vector<QWidget*>{w.DateTimePicker1, w.DateTimePicker2, w.SG1};
         }},
        {"auxiliary test", [] { return static_cast<QWidget*>(frmAuxTest); },
         [] {
             return std::vector<QWidget*>{frmAuxTest->StringGridPLS, frmAuxTest->StringGridRelays};
         }},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        QWidget* form = window.form();
        showOrFocusForm(form);
        pump();
        QWidget* first = form->focusWidget();
        ASSERT_EQ(first, firstTabStop(form));

        const std::vector<QWidget*> forward = tabWalk(form);
        ASSERT_FALSE(forward.empty());
        EXPECT_EQ(forward.back(), first) << testing::PrintToString(names(forward));
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            if (button->isVisible() && button->isEnabled()) {
                EXPECT_NE(std::find(forward.begin(), forward.end(), button), forward.end())
                    << named(button) << " is never reached: " << testing::PrintToString(names(forward));
            }
        }
        for (QWidget* shown : window.displayOnly())
            EXPECT_EQ(std::find(forward.begin(), forward.end(), shown), forward.end()) << named(shown);
        // Shift+Tab walks the same round the other way.
        std::vector<QWidget*> backward = tabWalk(form, false);
        std::reverse(backward.begin(), backward.end());
        std::vector<QWidget*> round = forward;
        std::rotate(round.begin(), round.end() - 1, round.end());
        EXPECT_EQ(names(backward), names(round));
        // Tab goes to the next control, never into the text.
        for (const QPlainTextEdit* memo : form->findChildren<QPlainTextEdit*>())
            EXPECT_FALSE(memo->toPlainText().contains(QLatin1Char('\t')));
        form->hide();
    }
}
