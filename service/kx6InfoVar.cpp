#include "kx6InfoVar.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstdint>
#include <string>

#include "data/assign.h"
#include "data/firmware.h"
#include "data/instrument_vars.h"
#include "link/requests.h"

TfrmInfoVar* frmInfoVar = nullptr;

namespace {

// Analyser time counts from here, with no time-zone shift.
const QDate ANALYSER_EPOCH(1980, 1, 1);

// The text is only a starting value; each reload replaces it with the limit for the connected
// firmware.
QLabel* limitLabel(QWidget* parent)
{
    return new QLabel(QStringLiteral("(max 16 chars)"), parent);
}

}  // namespace

TfrmInfoVar::TfrmInfoVar(QWidget* parent) : TVarEditor("&Reload variables", parent)
{
    setCaption(" Info variables");
    setFixedSize(464, 402);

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
    auto* Panel1 = new QWidget(this);
    DateTimePicker1 = new QDateEdit(Panel1);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    DateTimePicker1->setMinimumDate(QDate(1900, 1, 1));
    DateTimePicker2 = new QTimeEdit(Panel1);
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(DateTimePicker1);
    panelLayout->addWidget(DateTimePicker2);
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

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow());

    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12})
        watch(edit);
    watch(DateTimePicker1);
    watch(DateTimePicker2);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBoxClick(); }); });
    onClick(ButtonModemDefault, [this] { ButtonModemDefaultClick(); });
}

void TfrmInfoVar::FormShow()
{
    ButtonReloadClick();
}

void TfrmInfoVar::ButtonReloadClick()
{
    InfoVars& info = instrumentVars.info;
    reportGet(getInfo(info), "Could not get info variables. Transmission failed.");

    std::uint32_t serialMax;
    int textMax;
    if (compareFirmwareVersion(info.progVer, FW_6_1F1_6) >= 0) {
        serialMax = 2147483647u;
        setTypingLimit(Edit1, 10);
        textMax = 32;
    } else {
        serialMax = compareFirmwareVersion(info.progVer, FW_6_1F1_5) == 0 ? 65535u : 32767u;
        setTypingLimit(Edit1, 5);
        textMax = 16;
    }
    setTypingLimit(Edit2, 16);
    setTypingLimit(Edit3, textMax);
    setTypingLimit(Edit4, textMax);
    setTypingLimit(Edit5, textMax);
    setTypingLimit(Edit6, 16);
    const QString limit = QStringLiteral("(max %1 chars)").arg(textMax);
    Label15->setText(QStringLiteral("(max 16 chars)"));
    Label16->setText(limit);
    Label17->setText(limit);
    Label18->setText(limit);
    Label19->setText(QStringLiteral("(max 16 chars)"));
    char text[64];
    std::snprintf(text, sizeof text, "Instrument serial no. [0-%lu]", static_cast<unsigned long>(serialMax));
    Label1->setText(toQ(text));

    setTypingLimit(Edit7, 30);
    setTypingLimit(Edit8, 16);
    setTypingLimit(Edit9, 16);
    setTypingLimit(Edit10, 10);
    setTypingLimit(Edit11, 16);
    setTypingLimit(Edit12, 16);

    setEditText(Edit1, "%lu", static_cast<unsigned long>(info.instSerNo));
    setWholeText(Edit2, toQ(info.passw));
    setWholeText(Edit3, toQ(info.laserID));
    setWholeText(Edit4, toQ(info.verName));
    setWholeText(Edit5, toQ(info.progVer));
    setWholeText(Edit6, toQ(info.calSign));
    {
        const QSignalBlocker blockDate(DateTimePicker1);
        const QSignalBlocker blockTime(DateTimePicker2);
        DateTimePicker1->setDate(ANALYSER_EPOCH.addDays(info.calTime / 86400));
        DateTimePicker2->setTime(QTime(0, 0).addSecs(static_cast<int>(info.calTime % 86400)));
    }
    setWholeText(Edit7, toQ(info.modemStr));
    setWholeText(Edit8, toQ(info.IP.address));
    setWholeText(Edit9, toQ(info.IP.netmask));
    setEditText(Edit10, "%i", static_cast<int>(info.IP.AOportNo));
    setWholeText(Edit11, toQ(info.IP.gateway));
    setWholeText(Edit12, toQ(info.IP.DHCPaddr));
    CheckBox1->setChecked(info.IP.useDHCP != 0);
    CheckBoxClick();

    changed = false;
}

void TfrmInfoVar::ButtonUpdateClick()
{
    InfoVars& info = instrumentVars.info;
    assignULong(info.instSerNo, editText(Edit1));
    assignString(info.passw, editText(Edit2));
    assignString(info.laserID, editText(Edit3));
    assignString(info.verName, editText(Edit4));
    assignString(info.progVer, editText(Edit5));
    assignString(info.calSign, editText(Edit6));
    const std::int64_t seconds = ANALYSER_EPOCH.daysTo(DateTimePicker1->date()) * 86400
                                 + DateTimePicker2->time().msecsSinceStartOfDay() / 1000;
    info.calTime = static_cast<std::uint32_t>(seconds);
    assignString(info.modemStr, editText(Edit7));
    assignString(info.IP.address, editText(Edit8));
    assignString(info.IP.netmask, editText(Edit9));
    int port = 0;
    assignInt(port, editText(Edit10));
    info.IP.AOportNo = port;
    assignString(info.IP.gateway, editText(Edit11));
    assignString(info.IP.DHCPaddr, editText(Edit12));
    info.IP.useDHCP = CheckBox1->isChecked() ? 1 : 0;

    reportPut(putInfo(info), "Info variables updated successfully",
              "Could not upload info variables. Upload failed.");
    changed = false;
}

void TfrmInfoVar::CheckBoxClick()
{
    CheckBox1->setText(CheckBox1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    changed = true;
}

void TfrmInfoVar::ButtonModemDefaultClick()
{
    Edit7->setText(QStringLiteral("AT &F0 S0=1 &W0 &Y0 O0"));
    changed = true;
}
