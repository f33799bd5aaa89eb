// Every firmware gate of the info and settings editors, one table run with
// each firmware text the analyser reports.
#include "tests/support/editor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <cstring>

#include "data/instrument_vars.h"
#include "service/connection/kx6servicemenu.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6SettingsVar.h"

namespace {

// Expected lists are written as items() returns them, with the entries joined by a bar.
const char* const OLD_SPANS =
    "0: NO_ACTION|1: OFFLINE_CLOSEDCELL|2: INLINE_OPENCELL_A|3: INLINE_OPENCELL_B|4: INLINE_CLOSEDCELL_B|"
    "5: INLINE_CLOSEDCELL_A|6: INLINE_SCALE_W_OPL|-10: OTHER";
// The obsolete entries keep their places, so INLINE_CLOSEDCELL stays at list position 5, matching
// its number.
const char* const NEW_SPANS =
    "0: NO_ACTION|1: OFFLINE_CLOSEDCELL|2: INLINE_OPENCELL|3: (Obsolete)|4: (Obsolete)|5: INLINE_CLOSEDCELL|-10: OTHER";
const char* const NEW_SPANS_OPL =
    "0: NO_ACTION|1: OFFLINE_CLOSEDCELL|2: INLINE_OPENCELL|3: (Obsolete)|4: (Obsolete)|5: INLINE_CLOSEDCELL|"
    "6: Scale with OPL|-10: OTHER";

// Joins all entries into one string, so a single comparison covers their texts, count and order.
std::string items(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts.join('|').toStdString();
}

// What both editors must show for one firmware text. The booleans say whether a control is
// enabled, not whether it exists.
struct Gate {
    const char* progVer;
    // info editor
    const char* serialLabel;
    int serialDigits;
    int textLength;
    // settings editor
    bool zeroList;
    const char* spans;
    bool outputLimit;
    bool syslog;
    bool piezo;
    bool errorCurrent;
};

// Neighbouring rows bracket each gate, so a limit that is off by one release fails. 6.1c1 brings
// the zero list and new span names, c2 the output limit, e3 syslog, e4 piezo, f1-5 serial numbers
// to 65535 and the OPL span, f1-6 ten-digit serials, 32-character texts and the error current.
// 6.1F4 checks that a capital letter ranks like a small one, and 6.1g1 that a later letter without
// a dash number still ranks above f1-6.
const Gate GATES[] = {
    {"KX6 #6.1b9", "Instrument serial no. [0-32767]", 5, 16, false, OLD_SPANS, false, false, false, false},
    {"KX6 #6.1c1", "Instrument serial no. [0-32767]", 5, 16, true, NEW_SPANS, false, false, false, false},
    {"KX6 #6.1c2", "Instrument serial no. [0-32767]", 5, 16, true, NEW_SPANS, true, false, false, false},
    {"KX6 #6.1e3", "Instrument serial no. [0-32767]", 5, 16, true, NEW_SPANS, true, true, false, false},
    {"KX6 #6.1e4", "Instrument serial no. [0-32767]", 5, 16, true, NEW_SPANS, true, true, true, false},
    {"KX6 #6.1f1-4", "Instrument serial no. [0-32767]", 5, 16, true, NEW_SPANS, true, true, true, false},
    {"KX6 #6.1F4", "Instrument serial no. [0-32767]", 5, 16, true, NEW_SPANS, true, true, true, false},
    {"KX6 #6.1f1-5", "Instrument serial no. [0-65535]", 5, 16, true, NEW_SPANS_OPL, true, true, true, false},
    {"KX6 #6.1f1-6", "Instrument serial no. [0-2147483647]", 10, 32, true, NEW_SPANS_OPL, true, true, true, true},
    {"KX6 #6.1g1", "Instrument serial no. [0-2147483647]", 10, 32, true, NEW_SPANS_OPL, true, true, true, true},
};

class FirmwareGates : public EditorTest {};

}  // namespace

TEST_F(FirmwareGates, EachReleaseGetsItsLimitsListsAndControls)
{
    for (const Gate& g : GATES) {
        SCOPED_TRACE(g.progVer);
        {
            // The inner block ends the life of this handle before peer->state() is called again
            // below.
            const auto state = peer->state();
            std::strcpy(state->vars.info.progVer, g.progVer);
            state->vars.settings.zeroMode = 0;
            state->vars.settings.spanMode = 0;
            state->vars.settings.PLCoutError_mA = 36;
        }
        // The program's own copy must match the peer before an editor opens, or the two would
        // disagree about the firmware version.
        instrumentVars = peer->state()->vars;

        frmServiceMenu->Button6Click();
        // The reference is taken only after the click, and anew for each row, since the editor is
        // closed at the end of its checks.
        TfrmInfoVar& info = *frmInfoVar;
        EXPECT_EQ(info.Label1->text().toStdString(), g.serialLabel);
        EXPECT_EQ(info.Edit1->maxLength(), g.serialDigits);
        const std::string limit = "(max " + std::to_string(g.textLength) + " chars)";
        for (QLineEdit* edit : {info.Edit3, info.Edit4, info.Edit5})
            EXPECT_EQ(edit->maxLength(), g.textLength);
        for (QLabel* label : {info.Label16, info.Label17, info.Label18})
            EXPECT_EQ(label->text().toStdString(), limit);
        // These two fields keep 16 characters with every firmware, even where the other three grow
        // to 32.
        EXPECT_EQ(info.Edit2->maxLength(), 16);
        EXPECT_EQ(info.Edit6->maxLength(), 16);
        EXPECT_EQ(info.Label15->text(), "(max 16 chars)");
        EXPECT_EQ(info.Label19->text(), "(max 16 chars)");
        EXPECT_TRUE(info.Close());

        frmServiceMenu->Button2Click();
        TfrmSettingsVar& settings = *frmSettingsVar;
        EXPECT_EQ(settings.ComboBoxZeroMode->isEnabled(), g.zeroList);
        // The zero list holds the same entries with every firmware; the gate only disables it.
        EXPECT_EQ(items(settings.ComboBoxZeroMode), "0: NO_ACTION|1: SUBTRACT_LAST|2: MODULATION_OFF");
        EXPECT_EQ(items(settings.ComboBoxSpanMode), g.spans);
        EXPECT_EQ(settings.Edit7->isEnabled(), g.outputLimit);
        EXPECT_EQ(settings.Label24->isEnabled(), g.outputLimit);
        EXPECT_EQ(settings.ComboBoxSyslogLev->isEnabled(), g.syslog);
        EXPECT_EQ(settings.CheckBox7->isEnabled(), g.piezo);
        EXPECT_TRUE(settings.CheckBox2->isChecked());
        EXPECT_EQ(settings.EditPLCoutError_mA->isEnabled(), g.errorCurrent);
        // The flag and the error current field share one gate, so both turn true from 6.1f1-6 on.
        EXPECT_EQ(settings.firmware61f16, g.errorCurrent);
        EXPECT_TRUE(settings.Close());
        EXPECT_TRUE(texts().empty());
        clearSent();
    }
}
