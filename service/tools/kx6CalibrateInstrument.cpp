#include "kx6CalibrateInstrument.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/messages.h"
#include "kit/form_keys.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/protocol.h"
#include "link/requests.h"
#include "readings/kx6ReadThread.h"
#include "service/editors/var_editor.h"
#include "service/editors/var_editor_rules.h"
#include "service/tools/kx6CalibrateInstrument_rules.h"

namespace {

constexpr int TRUE_VALUE_COLUMN = 3;
constexpr int HEADER_HEIGHT = 20;
constexpr int ROW_HEIGHT = 26;

QTableWidget* newGrid(QWidget* parent, const QStringList& header, const std::vector<int>& widths)
{
    auto* grid = new QTableWidget(0, static_cast<int>(widths.size()), parent);
    grid->setHorizontalHeaderLabels(header);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = 2 * grid->frameWidth();
    const QHeaderView* top = grid->horizontalHeader();
    for (std::size_t column = 0; column < widths.size(); ++column) {
        // The design width, or what the caption needs in bold, as the
        // current column shows it.
        const int columnWidth = std::max(widths[column], top->sectionSizeHint(static_cast<int>(column)));
        grid->setColumnWidth(static_cast<int>(column), columnWidth);
        width += columnWidth;
    }
    grid->setFixedWidth(width);
    return grid;
}

// Only the true values take input; the other cells are the program's.
void setCell(QTableWidget* grid, int row, int column, const std::string& text)
{
    QTableWidgetItem* item = grid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (grid->editTriggers() == QAbstractItemView::NoEditTriggers || column != TRUE_VALUE_COLUMN)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row - 1, column, item);
    }
    item->setText(toQ(text));
}

// A grid as high as its header and rows.
void fitHeight(QTableWidget* grid)
{
    int height = grid->horizontalHeader()->height() + 2 * grid->frameWidth();
    for (int row = 0; row < grid->rowCount(); ++row)
        height += grid->rowHeight(row);
    grid->setFixedHeight(height);
}

int failCount()
{
    return forms::selCon && forms::selCon->ReadingsThread ? forms::selCon->ReadingsThread->FailCount.load() : 0;
}

}  // namespace

TfrmCalibrateInstrument::TfrmCalibrateInstrument(QWidget* parent) : TForm(parent)
{
    setCaption(" Calibration");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);

    Label1 = new QLabel(this);
    Label1->setMinimumSize(430, 113);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    buildLastCalibration();
    buildConditions();

    LabelNoConnection = new QLabel(QStringLiteral("No connection"), this);
    LabelNoConnection->setAlignment(Qt::AlignCenter);
    LabelNoConnection->hide();

    QVBoxLayout* lists = buildGasTable();
    buildModeChoice();
    ButtonCalibrate = new QPushButton(QStringLiteral("&Calibrate instrument"), this);
    ButtonExit = new QPushButton(QStringLiteral("E&xit menu"), this);

    layOut(lists);
    connectControls();
}

void TfrmCalibrateInstrument::buildLastCalibration()
{
    Label4 = new QLabel(QStringLiteral("Last calibration time:"), this);
    Panel1 = newInstrumentTimePickers(this, DateTimePicker1, DateTimePicker2);
}

void TfrmCalibrateInstrument::buildConditions()
{
    SG1 = newGrid(this, {QStringLiteral("Pressure, bar"), QStringLiteral("Temperature, C"), QStringLiteral("OPL, m")},
                  {90, 101, 64});
    // The pickers and the conditions grid show the analyser's values; nothing reads them back.
    for (QWidget* shown : std::initializer_list<QWidget*>{DateTimePicker1, DateTimePicker2, SG1})
        displayOnly(shown);
    SG1->setRowCount(1);
    Button3 = new QPushButton(QStringLiteral("Change P,T,OPL"), this);
}

QVBoxLayout* TfrmCalibrateInstrument::buildGasTable()
{
    SG = newGrid(this,
                 {QStringLiteral("Component"), QStringLiteral("Unit"), QStringLiteral("Measured"),
                  QStringLiteral("True value")},
                 {80, 80, 80, 80});
    Label5 = new QLabel(QStringLiteral("Calibration:"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    ComboBox3 = new QComboBox(this);
    // The lists sit beside the rows they choose for.
    const int rowHeight = std::max(ROW_HEIGHT, ComboBox1->sizeHint().height());
    const int headerHeight = std::max(HEADER_HEIGHT, Label5->sizeHint().height());
    for (QTableWidget* grid : {SG1, SG}) {
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
        grid->horizontalHeader()->setFixedHeight(std::max(headerHeight, grid->horizontalHeader()->sizeHint().height()));
    }
    Label5->setFixedHeight(SG->horizontalHeader()->height() + SG->frameWidth());
    auto* lists = new QVBoxLayout;
    lists->setSpacing(0);
    lists->addWidget(Label5);
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3}) {
        box->addItems({QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("Adjust")});
        box->setFixedHeight(rowHeight);
        lists->addWidget(box);
        connect(box, &QComboBox::activated, this, [this, box] { guarded([this, box] { ChangeVar(box); }); });
    }
    lists->addStretch();
    fitHeight(SG1);
    return lists;
}

void TfrmCalibrateInstrument::buildModeChoice()
{
    RadioButton1 = new QRadioButton(QStringLiteral("&Proportional"), this);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("&Global"), this);
    Label2 = new QLabel(QStringLiteral("Password for global:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setEnabled(false);
    Label3 = new QLabel(QStringLiteral("Calibration signature:"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setMaxLength(16);
}

void TfrmCalibrateInstrument::layOut(QVBoxLayout* lists)
{
    auto* layout = new QVBoxLayout;
    layout->addWidget(Label1);
    auto* time = new QHBoxLayout;
    time->addWidget(Label4);
    time->addWidget(Panel1);
    time->addStretch();
    layout->addLayout(time);
    auto* conditions = new QHBoxLayout;
    conditions->addWidget(SG1);
    conditions->addWidget(Button3, 0, Qt::AlignBottom);
    conditions->addStretch();
    layout->addLayout(conditions);
    layout->addWidget(LabelNoConnection);
    auto* table = new QHBoxLayout;
    table->addWidget(SG, 0, Qt::AlignTop);
    table->addLayout(lists);
    table->addStretch();
    layout->addLayout(table);
    auto* mode = new QGridLayout;
    mode->addWidget(RadioButton1, 0, 0);
    mode->addWidget(RadioButton2, 0, 1);
    mode->addWidget(Label2, 1, 0);
    mode->addWidget(Edit1, 1, 1);
    mode->addWidget(Label3, 2, 0);
    mode->addWidget(Edit2, 2, 1);
    layout->addLayout(mode);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonCalibrate);
    buttons->addWidget(ButtonExit);
    layout->addLayout(buttons);
    setFixedLayout(this, layout, QSize(463, 441));
}

void TfrmCalibrateInstrument::connectControls()
{
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded([this] { RadioButton1Click(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded([this] { RadioButton2Click(); });
    });
    onClick(ButtonCalibrate, [this] { ButtonCalibrateClick(); });
    onClick(ButtonExit, [this] { ButtonExitClick(); });
    onClick(Button3, [this] { Button3Click(); });
}

QComboBox* TfrmCalibrateInstrument::list(int i) const
{
    QComboBox* const lists[] = {ComboBox1, ComboBox2, ComboBox3};
    return lists[i];
}

bool TfrmCalibrateInstrument::readingsFailing() const
{
    return failCount() != 0;
}

std::string TfrmCalibrateInstrument::cellText(const QTableWidget* grid, int row, int column)
{
    if (row == 0) {
        const QTableWidgetItem* header = grid->horizontalHeaderItem(column);
        return header ? fromQ(header->text()) : std::string();
    }
    const QTableWidgetItem* item = grid->item(row - 1, column);
    return item ? fromQ(item->text()) : std::string();
}

void TfrmCalibrateInstrument::setTrueValues(int rows)
{
    for (int row = 1; row <= rows && row <= SG->rowCount(); ++row)
        setCell(SG, row, TRUE_VALUE_COLUMN, "0");
}

void TfrmCalibrateInstrument::FormShow()
{
    const int mainMode = instrumentVars.settings.mainMode;
    const CalibrationLayout layout = calibrationLayout(mainMode);
    setCaption(serialCaption(" Calibration"));
    Label1->setText(toQ(calibrationInstructions(mainMode, layout.lines)));

    Label5->setVisible(layout.choiceHeading);
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        list(i)->hide();
        list(i)->setCurrentIndex(CHOICE_NO);
    }
    for (int i = 0; i < layout.lists; ++i)
        list(i)->show();

    SG->setRowCount(static_cast<int>(layout.rowLine.size()));
    fitHeight(SG);
    setTrueValues(layout.lines);
    Edit2->setText(toQ(fieldText(instrumentVars.info.calSign)));
    if (readingsFailing()) {
        selCon().Alert("Could not get readings.\nTransmission failed.");
        for (int i = 0; i < layout.lines; ++i) {
            calibrationRequest.choice[i] = 0;
            calibrationRequest.trueValue[i] = 0;
        }
        LabelNoConnection->show();
        return;
    }
    RefreshTable();
}

void TfrmCalibrateInstrument::RefreshTable()
{
    setPickers(DateTimePicker1, DateTimePicker2, instrumentTimeToCivil(instrumentVars.info.calTime));
    LabelNoConnection->setVisible(readingsFailing());

    const CalibrationTexts texts = calibrationTexts(instrumentVars);
    setCell(SG1, 1, 0, texts.pressure);
    setCell(SG1, 1, 1, texts.temperature);
    setCell(SG1, 1, 2, texts.opl);

    SG->setRowCount(static_cast<int>(texts.rows.size()));
    for (std::size_t i = 0; i < texts.rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        setCell(SG, row, 0, texts.rows[i].component);
        setCell(SG, row, 1, texts.rows[i].unit);
        setCell(SG, row, 2, texts.rows[i].measured);
    }
    fitHeight(SG);
}

void TfrmCalibrateInstrument::ChangeVar(QComboBox* sender)
{
    std::vector<int> shown;
    for (int i = 0; i < MAX_GAS_LINES && !list(i)->isHidden(); ++i)
        shown.push_back(list(i)->currentIndex());
    if (choicesAllowed(instrumentVars.settings.mainMode, shown))
        return;
    selCon().Alert("%s", CHOICE_REFUSAL);
    sender->setCurrentIndex(CHOICE_NO);
}

void TfrmCalibrateInstrument::RadioButton1Click()
{
    Edit1->setEnabled(false);
}

void TfrmCalibrateInstrument::RadioButton2Click()
{
    Edit1->setEnabled(true);
    Edit1->setFocus();
}

void TfrmCalibrateInstrument::ButtonCalibrateClick()
{
    const int mainMode = instrumentVars.settings.mainMode;
    const int lines = calibrationLayout(mainMode).lines;
    CalibrationEntry entry;
    entry.mainMode = mainMode;
    entry.global = RadioButton2->isChecked();
    entry.password = fromQ(Edit1->text());
    entry.globalPassword = globalModePassword();
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        entry.listChoice[i] = list(i)->currentIndex();
        entry.trueText[i] = cellText(SG, i + 1, TRUE_VALUE_COLUMN);
    }
    entry.lastLineUnit = instrumentVars.gasline[lines - 1].gasUnit;
    const std::string refusal = prepareCalibration(entry, calibrationRequest);
    if (!refusal.empty()) {
        selCon().Alert("%s", refusal.c_str());
        return;
    }

    // The gas-line editor goes first, with its question: its values, uploaded
    // later, would undo the calibration. Kept open, nothing is sent.
    if (forms::lineParam && forms::lineParam->isVisible() && !forms::lineParam->Close())
        return;

    const bool sent = putCalibration(calibrationRequest);
    const std::string result = calibrationResultText(sent, codecState.lastACKstatus);
    if (!result.empty()) {
        selCon().Alert("%s", result.c_str());
        return;
    }
    selCon().Alert("Calibration succeeded");

    if (!sendCommand(CMD_SAVE)) {
        selCon().Alert("Could not save new calibration");
        return;
    }
    selCon().Notify("New calibration saved");

    InfoVars& info = instrumentVars.info;
    assignString(info.calSign, fromQ(Edit2->text()));
    std::uint32_t now = info.calTime;
    if (getInstrumentTime(now))
        info.calTime = now;
    else
        selCon().Alert("Could not get instrument time.\nTransmission failed.");
    if (!putInfo(info))
        selCon().Alert("Could not send info variables.\nTransmission failed.");
}

bool TfrmCalibrateInstrument::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    Close();
    return true;
}

void TfrmCalibrateInstrument::ButtonExitClick()
{
    Close();
}

void TfrmCalibrateInstrument::Button3Click()
{
    showOrFocusForm(forms::measureConf);
}
