// Each editor opens with the focus on its first field, on every opening,
// wherever the focus was when it was closed; the three buttons come after the
// fields.
#include "tests/support/editor_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>

#include "kit/forms.h"
#include "service/connection/kx6mainf.h"
#include "service/editors/kx6GuardVar.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6SettingsVar.h"
#include "service/editors/kx6TCPConfig.h"

class FirstFocus : public EditorTest {};

TEST_F(FirstFocus, EachEditorOpensOnItsFirstField)
{
    frmSelCon->AccessMode = Access::Service;
    const struct {
        const char* name;
        std::function<TVarEditor*()> editor;
        std::function<QWidget*()> first;
    } editors[] = {
        {"info", [] { return frmInfoVar; }, [] { return frmInfoVar->Edit1; }},
        {"settings", [] { return frmSettingsVar; }, [] { return frmSettingsVar->Edit1; }},
        {"gas line", [] { return frmLineParam; }, [] { return frmLineParam->ComboBoxGasType; }},
        {"guard", [] { return frmGuardVar; }, [] { return frmGuardVar->Edit1; }},
        {"configuration", [] { return frmMeasureConf; }, [] { return frmMeasureConf->ComboBoxPinMethod; }},
        {"network", [] { return frmTCPConfig; }, [] { return frmTCPConfig->Edit0; }},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        TVarEditor* editor = e.editor();
        for (int opening = 0; opening < 2; ++opening) {
            showOrFocusForm(editor);
            pump();
            EXPECT_EQ(editor->focusWidget(), e.first()) << "opening " << opening + 1 << ": "
                                                        << (editor->focusWidget()
                                                                ? editor->focusWidget()->metaObject()->className()
                                                                : "nothing");
            // Left on the exit button, as a user who closes with it leaves it.
            editor->ButtonExit->setFocus();
            editor->Close();
        }
    }
}
