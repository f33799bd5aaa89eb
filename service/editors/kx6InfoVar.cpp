/*
 * Shows and edits the analyser's identity, calibration time, modem string and network settings.
 * Showing the window runs a reload, which fetches the info image, adapts captions and typing
 * limits to its firmware version, fills the controls and records their contents in filled_. An
 * update reads the controls again, lets applyInfoFields carry the differences into the shared
 * image and uploads it. Unlike the guard editor, it has no step that can refuse an entry.
 */
#include "kx6InfoVar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "kit/form_layout.h"
#include "link/requests.h"
#include "service/editors/kx6InfoVar_rules.h"

namespace {

// The text holds until the first reload, which rewrites it with the limit for the firmware.
QLabel* limitLabel(QWidget* parent)
{
    return new QLabel(QStringLiteral("(max 16 chars)"), parent);
}

}  // namespace

TfrmInfoVar::TfrmInfoVar(QWidget* parent) : TVarEditor("&Reload variables", parent)
{
    setCaption(" Info variables");

    Label1 = new QLabel(QStringLiteral("Instrument serial number"), this);
    Label15 = limitLabel(this);
    Label16 = limitLabel(this);
    Label17 = limitLabel(this);
    Label18 = limitLabel(this);
    Label19 = limitLabel(this);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    Edit5 = new QLineEdit(this);
    Edit6 = new QLineEdit(this);
    QWidget* Panel1 = newInstrumentTimePickers(this, DateTimePicker1, DateTimePicker2);
    Edit7 = new QLineEdit(this);
    ButtonModemDefault = new QPushButton(QStringLiteral("Set default"), this);
    Edit8 = new QLineEdit(this);
    Edit9 = new QLineEdit(this);
    Edit10 = new QLineEdit(this);
    Edit11 = new QLineEdit(this);
    Edit12 = new QLineEdit(this);
    CheckBox1 = new QCheckBox(QStringLiteral("No"), this);

    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one grid row and moves on. The caption may be null only when a ready label is given, as
    // for the serial number, whose Label1 is kept so that a reload can change its text.
    auto add = [&](const char* caption, QWidget* control, QWidget* extra = nullptr, QLabel* label = nullptr) {
        grid->addWidget(label ? label : new QLabel(toQ(caption), this), row, 0);
        grid->addWidget(control, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    add(nullptr, Edit1, nullptr, Label1);
    add("Password", Edit2, Label15);
    add("Laser ID", Edit3, Label16);
    add("Hardware version", Edit4, Label17);
    add("Firmware version", Edit5, Label18);
    add("Calibration signature", Edit6, Label19);
    add("Calibration time ", Panel1);
    add("Modem init string", Edit7, ButtonModemDefault);
    add("IP address (e.g. 192.168.1.5)", Edit8);
    add("IP netmask (e.g. 255.255.255.0)", Edit9);
    add("Port number (default: 5001)", Edit10);
    add("Gateway IP address (not required)", Edit11);
    add("DHCP address (not required)", Edit12);
    add("Use DHCP", CheckBox1);

    auto* layout = new QVBoxLayout;
    layout->addLayout(grid);
    layout->addLayout(buttonRow());
    layOutAtLeast(this, layout, QSize(464, 402));

    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12})
        watch(edit);
    watch(DateTimePicker1);
    watch(DateTimePicker2);
    // clicked comes from the user's action but not from setChecked, so code that sets the box must
    // call CheckBoxClick itself.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBoxClick(); }); });
    onClick(ButtonModemDefault, [this] { ButtonModemDefaultClick(); });
}

void TfrmInfoVar::FormShow()
{
    ButtonReloadClick();
}

// The order matters: a reload uses the position in this list as the index into InfoLimits::length.
// Edit1 takes entry 0 and Edit7 entry 6, so a moved or added row needs the same change there.
std::vector<TfrmInfoVar::EditField> TfrmInfoVar::editFields() const
{
    using F = InfoFields;
    return {
        {Edit1, &F::serial},   {Edit2, &F::password}, {Edit3, &F::laserID},   {Edit4, &F::hardware},
        {Edit5, &F::firmware}, {Edit6, &F::calSign},  {Edit7, &F::modem},     {Edit8, &F::address},
        {Edit9, &F::netmask},  {Edit10, &F::port},    {Edit11, &F::gateway},  {Edit12, &F::dhcpAddress},
    };
}

void TfrmInfoVar::ButtonReloadClick()
{
    InfoVars& info = instrumentVars.info;
    reportGet([&] { return getInfo(info); }, "Could not get info variables. Transmission failed.");

    // The firmware version is part of the image, so the limits can be worked out only after the
    // fetch.
    const InfoLimits limits = infoLimits(info.progVer);
    QLabel* limitLabels[5] = {Label15, Label16, Label17, Label18, Label19};
    for (int i = 0; i < 5; ++i)
        limitLabels[i]->setText(toQ(limits.limitText[i]));
    Label1->setText(toQ(limits.serialCaption));

    const InfoFields shown = infoFields(info);
    const std::vector<EditField> edits = editFields();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // The limit is set before the text, so each text is filled in under the limit of the
        // current firmware.
        setTypingLimit(edits[i].edit, limits.length[i]);
        setWholeText(edits[i].edit, toQ(shown.*edits[i].text));
    }
    setPickers(DateTimePicker1, DateTimePicker2, shown.calibration);
    CheckBox1->setChecked(shown.useDHCP);
    // Brings the Yes or No text in line with the box, which setChecked alone does not do. It also
    // raises the change flag, so the flag is cleared after it.
    CheckBoxClick();
    // Taken from the controls and not from shown, so that a difference a control makes to a value
    // does not count as an edit on update.
    filled_ = fields();

    changed = false;
}

// Collects the present contents of all controls, in the same form as infoFields gives. Both
// filled_ and the new values come from here, which makes them comparable field by field.
InfoFields TfrmInfoVar::fields() const
{
    InfoFields f;
    readEdits(editFields(), f);
    f.calibration = pickersMoment(DateTimePicker1, DateTimePicker2);
    f.useDHCP = CheckBox1->isChecked();
    return f;
}

void TfrmInfoVar::ButtonUpdateClick()
{
    InfoVars& info = instrumentVars.info;
    // The image changes before the upload starts, and just in the fields that differ from filled_.
    applyInfoFields(fields(), filled_, info);
    // The image now holds what the texts say.
    filled_ = fields();

    reportPut([&] { return putInfo(info); }, "Info variables updated successfully",
              "Could not upload info variables. Upload failed.");
    changed = false;
}

// Serves the user's click and the reload alike. It raises the change flag in both cases.
void TfrmInfoVar::CheckBoxClick()
{
    CheckBox1->setText(CheckBox1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    changed = true;
}

// Changes just the text; the image and the analyser get it with the next update. The flag is set
// here because setText does not emit QLineEdit's textEdited signal.
void TfrmInfoVar::ButtonModemDefaultClick()
{
    Edit7->setText(toQ(MODEM_DEFAULT_INIT));
    changed = true;
}
