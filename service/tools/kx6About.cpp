#include "kx6About.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <string>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "service/connection/kx6mainf.h"
#include "service/tools/kx6About_rules.h"

TfrmAbout::TfrmAbout(QWidget* parent) : TForm(parent)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCaption("About");

    auto centred = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    Label8 = centred(QString());
    Label9 = centred(QStringLiteral("Service Software for"));
    Label7 = centred(QString());
    Label1 = new QLabel(QStringLiteral("Name:"), this);
    Label4 = new QLabel(this);
    Label2 = new QLabel(QStringLiteral("Version:"), this);
    Label5 = new QLabel(this);
    Label3 = new QLabel(QStringLiteral("Build:"), this);
    Label6 = new QLabel(this);
    Label11 = new QLabel(QStringLiteral("Firmware version:"), this);
    Label12 = new QLabel(this);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setMinimumWidth(75);
    Button1->setDefault(true);

    // Analyser and program texts are shown as they are, never as rich text.
    for (QLabel* label : {Label8, Label9, Label7, Label1, Label4, Label2, Label5, Label3, Label6, Label11, Label12})
        label->setTextFormat(Qt::PlainText);
    QFont firm = Label8->font();
    firm.setBold(true);
    Label8->setFont(firm);

    auto* details = new QGridLayout;
    details->setHorizontalSpacing(12);
    int row = 0;
    for (auto [name, value] : {std::pair{Label1, Label4}, {Label2, Label5}, {Label3, Label6}, {Label11, Label12}}) {
        details->addWidget(name, row, 0);
        details->addWidget(value, row, 1);
        ++row;
    }
    details->setColumnStretch(1, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(Button1);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout;
    layout->addWidget(Label8);
    layout->addWidget(Label9);
    layout->addWidget(Label7);
    layout->addSpacing(12);
    layout->addLayout(details);
    layout->addSpacing(12);
    layout->addLayout(buttonRow);
    setFixedLayout(this, layout, QSize(320, 240));

    onClick(Button1, [this] { Button1Click(); });
    centreOnScreen(this);
}

void TfrmAbout::FormShow()
{
    Label4->setText(toQ(AppCaption));

    const char* version = nullptr;
    programVersion(&version);
    const ProgramVersionParts parts = splitProgramVersion(version);
    Label5->setText(toQ(parts.version));
    Label6->setText(toQ(parts.build));

    // Read at every show, so that a new connection's analyser is the one named.
    const AboutBrandTexts texts = aboutBrandTexts(selConState.brand);
    Label8->setText(toQ(texts.firm));
    Label7->setText(toQ(texts.product));
    const InfoVars& info = instrumentVars.info;
    const std::string progVer(info.progVer, strnlen(info.progVer, sizeof info.progVer));
    Label12->setText(toQ(aboutFirmwareText(selConState.brand, progVer)));

    relayout(Label12);
    centreOnScreen(this);
}

bool TfrmAbout::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    Close();
    return true;
}

void TfrmAbout::Button1Click()
{
    Close();
}
