#include "kx6TCPConfig.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "link/requests.h"
#include "service/editors/kx6InfoVar_rules.h"
#include "service/editors/kx6TCPConfig_rules.h"

namespace {

// Four octet edits separated by "." labels; the edits are narrow, as they hold
// three digits.
QWidget* addressPanel(QWidget* parent, const std::array<QLineEdit**, 4>& edits)
{
    auto* panel = new QWidget(parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit** edit : edits) {
        if (edit != edits[0])
            row->addWidget(new QLabel(QStringLiteral("."), panel));
        *edit = new QLineEdit(QStringLiteral("0"), panel);
        const QFontMetrics metrics = (*edit)->fontMetrics();
        (*edit)->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("0000")) + metrics.height());
        row->addWidget(*edit);
    }
    row->addStretch();
    return panel;
}

// The next control in tab order that can take the focus.
void focusNextControl(QWidget* from)
{
    for (QWidget* next = from->nextInFocusChain(); next != from; next = next->nextInFocusChain()) {
        if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace

TfrmTCPConfig::TfrmTCPConfig(QWidget* parent) : TVarEditor("&Reload variables", parent)
{
    setCaption(" TCP/IP");

    Label8 = new QLabel(QStringLiteral("Instrument Modem init string"), this);
    Edit0 = new QLineEdit(this);
    setTypingLimit(Edit0, MODEM_STRING_LENGTH);
    ButtonModemDefault = new QPushButton(QStringLiteral("Set default"), this);

    Label9 = new QLabel(QStringLiteral("IP address (e.g. 192.168.1.5)"), this);
    Panel1 = addressPanel(this, {&Edit1, &Edit2, &Edit3, &Edit4});
    Label10 = new QLabel(QStringLiteral("IP netmask (e.g. 255.255.255.0)"), this);
    Panel4 = addressPanel(this, {&Edit5, &Edit6, &Edit7, &Edit8});
    Label11 = new QLabel(QStringLiteral("Port number (default: 5001)"), this);
    Edit9 = new QLineEdit(this);
    setTypingLimit(Edit9, PORT_LENGTH);
    Label12 = new QLabel(QStringLiteral("Gateway IP address (not required)"), this);
    Panel5 = addressPanel(this, {&Edit10, &Edit11, &Edit12, &Edit13});
    Label13 = new QLabel(QStringLiteral("DHCP address (not required)"), this);
    Panel6 = addressPanel(this, {&Edit14, &Edit15, &Edit16, &Edit17});
    Label14 = new QLabel(QStringLiteral("Use DHCP"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("No"), this);
    octets_ = {{{Edit1, Edit2, Edit3, Edit4},
                {Edit5, Edit6, Edit7, Edit8},
                {Edit10, Edit11, Edit12, Edit13},
                {Edit14, Edit15, Edit16, Edit17}}};
    // Shown, never edited here: they go back as read.
    for (QWidget* w : {static_cast<QWidget*>(Label13), Panel6, static_cast<QWidget*>(Label14),
                       static_cast<QWidget*>(CheckBox1)})
        w->setEnabled(false);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(Bevel1);
    int row = 0;
    auto add = [&](QLabel* label, QWidget* control, QWidget* extra = nullptr) {
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    add(Label8, Edit0, ButtonModemDefault);
    add(Label9, Panel1);
    add(Label10, Panel4);
    add(Label11, Edit9);
    add(Label12, Panel5);
    add(Label13, Panel6);
    add(Label14, CheckBox1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);  // the rows stay together when the window grows

    auto* layout = new QVBoxLayout;
    layout->addWidget(Bevel1);
    layout->addLayout(buttonRow());
    layOutAtLeast(this, layout, QSize(440, 300));

    // Top to bottom, the buttons last.
    QWidget* order[] = {Edit0,  ButtonModemDefault, Edit1,  Edit2,  Edit3,  Edit4,  Edit5,     Edit6,
                        Edit7,  Edit8,              Edit9,  Edit10, Edit11, Edit12, Edit13,    Edit14,
                        Edit15, Edit16,             Edit17, CheckBox1, ButtonReload, ButtonUpdate, ButtonExit};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (const auto& edits : octets_)
        for (QLineEdit* edit : edits) {
            setTypingLimit(edit, OCTET_LENGTH);
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { guarded([this, edit] { Edit1Change(edit); }); });
        }
    for (QLineEdit* edit : {Edit0, Edit9})
        connect(edit, &QLineEdit::textChanged, this, [this] { Edit0Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBoxClick(); }); });
    onClick(ButtonModemDefault, [this] { ButtonModemDefaultClick(); });
}

void TfrmTCPConfig::FormShow()
{
    ButtonReloadClick();
}

TcpConfigFields TfrmTCPConfig::fields() const
{
    TcpConfigFields f;
    f.modem = editText(Edit0);
    for (int row = 0; row < ADDRESS_ROWS; ++row)
        for (int i = 0; i < 4; ++i)
            f.octets[row][i] = editText(octets_[row][i]);
    f.port = editText(Edit9);
    f.useDHCP = CheckBox1->isChecked();
    return f;
}

void TfrmTCPConfig::ButtonReloadClick()
{
    setCaption(serialCaption(" TCP/IP"));
    InfoVars& info = instrumentVars.info;
    reloadOk_ = reportGet([&] { return getInfo(info); }, "Could not get TCP/IP variables. Transmission failed.");

    const TcpConfigRead read = tcpConfigRead(info);
    filling_ = true;
    const ScopeExit filled([this] { filling_ = false; });
    setWholeText(Edit0, toQ(read.modem));
    auto fillRow = [this, &read](AddressRow row) {
        const ReadAddress& address = read.address[row];
        if (address.parts) {
            for (int i = 0; i < 4; ++i)
                setWholeText(octets_[row][i], toQ((*address.parts)[i]));
        } else if (const char* alert = addressSplitAlert(row)) {
            selCon().Alert("%s", alert);
        }
    };
    fillRow(ROW_ADDRESS);
    fillRow(ROW_NETMASK);
    setWholeText(Edit9, toQ(read.port));
    fillRow(ROW_GATEWAY);
    fillRow(ROW_DHCP);
    CheckBox1->setChecked(read.useDHCP != 0);
    CheckBoxClick();

    // What the edits show now, the texts of rows that did not split included.
    filled_ = fields();
    changed = false;
}

void TfrmTCPConfig::ButtonUpdateClick()
{
    if (!reloadOk_) {
        selCon().Alert("%s", NOT_READ_REFUSAL);
        return;
    }
    InfoVars& info = instrumentVars.info;
    const std::string refusal = applyTcpConfigFields(fields(), filled_, info);
    if (!refusal.empty()) {
        selCon().Alert("%s", refusal.c_str());
        return;
    }
    // The image now holds what the texts say.
    filled_ = fields();
    reportPut([&] { return putInfo(info); }, "TCP/IP variables updated successfully",
              "Could not upload TCP/IP variables. Upload failed.");
    changed = false;
}

void TfrmTCPConfig::Edit1Change(QLineEdit* edit)
{
    const QString shown = toQ(octetText(editText(edit)));
    if (edit->text() != shown) {
        setWholeText(edit, shown);  // its own change runs the rest
        return;
    }
    edit->end(false);
    if (!filling_ && shown.size() == OCTET_LENGTH)
        focusNextControl(edit);
    changed = true;
}

void TfrmTCPConfig::Edit0Change()
{
    changed = true;
}

void TfrmTCPConfig::CheckBoxClick()
{
    CheckBox1->setText(CheckBox1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    changed = true;
}

void TfrmTCPConfig::ButtonModemDefaultClick()
{
    Edit0->setText(toQ(MODEM_DEFAULT_INIT));
    changed = true;
}
