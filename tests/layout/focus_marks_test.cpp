// Every control that takes the focus shows that it has it: in each of the
// program's windows, each control Tab can reach looks different with the
// focus than without it.
#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "kit/form_keys.h"
#include "kit/forms.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/short_timings.h"
#include "tests/support/startup_fixture.h"

namespace {

// The controls of the window's tab chain, in its order.
std::vector<QWidget*> tabStops(QWidget* form)
{
    std::vector<QWidget*> stops;
    QWidget* first = firstTabStop(form);
    for (QWidget* w = first; w; w = nextTabStop(w, true)) {
        if (!stops.empty() && w == first)
            break;
        stops.push_back(w);
    }
    return stops;
}

// The names of the controls that look the same with and without the focus.
std::vector<std::string> unmarked(QWidget* form)
{
    std::vector<std::string> found;
    // As a user who walks the window with Tab sees it.
    form->setAttribute(Qt::WA_KeyboardFocusChange);
    for (QWidget* control : tabStops(form)) {
        control->clearFocus();
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        const QImage with = control->grab().toImage();
        if (with.isNull() || with == without)
            found.push_back(std::string(control->metaObject()->className()) + " " +
                            control->objectName().toStdString() + " at " +
                            std::to_string(control->mapTo(form, QPoint()).x()) + "," +
                            std::to_string(control->mapTo(form, QPoint()).y()) + " " +
                            std::to_string(control->width()) + "x" + std::to_string(control->height()));
    }
    return found;
}

}  // namespace

class FocusMarks : public StartupTest {
protected:
    ShortLinkTimings shortTimings;
};

TEST_F(FocusMarks, EveryControlThatTakesTheFocusPaintsAMarkInEveryWindow)
{
    std::snprintf(instrumentVars.info.progVer, sizeof instrumentVars.info.progVer, "%s", "6.1f1-6");
    instrumentVars.settings.mainMode = 2;
    frmSelCon->AccessMode = Access::Service;
    for (const forms::FormEntry& entry : forms::all()) {
        QWidget* form = entry.form;
        form->show();
        pump();
        frmSelCon->Timer1->stop();
        QApplication::setActiveWindow(form);
        std::vector<std::string> found = unmarked(form);
        for (QTabWidget* pages : form->findChildren<QTabWidget*>()) {
            for (int i = 1; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                for (const std::string& name : unmarked(form))
                    found.push_back("page " + std::to_string(i + 1) + ": " + name);
            }
            pages->setCurrentIndex(0);
        }
        if (form != frmSelCon)
            form->hide();
        EXPECT_TRUE(found.empty()) << entry.name << ": " << testing::PrintToString(found);
    }
}
