/*
 * Shows the guard limits as eleven texts and sends them back to the analyser. Showing the window
 * runs a reload, which fetches the guard image, fills the edits and keeps a copy of their texts in
 * filled_. An update compares the edits with that copy, lets applyGuardFields check and store them
 * in the shared image, and uploads the image only when nothing was refused.
 */
#include "kx6GuardVar.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "link/requests.h"

TfrmGuardVar::TfrmGuardVar(QWidget* parent) : TVarEditor("&Reload variables", parent)
{
    setCaption(" Guard variables");

    auto* grid = new QGridLayout;
    auto row = [&](const char* caption) {
        auto* edit = new QLineEdit(this);
        // rowCount() is already 1 for an empty grid, so the first edit lands in row 1 and row 0
        // stays empty.
        const int r = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        grid->addWidget(edit, r, 1);
        watch(edit);
        return edit;
    };
    Edit1 = row("Min laser temperature (V)");
    Edit2 = row("Max laser temperature (V)");
    Edit3 = row("Min box temperature (°C)");
    Edit4 = row("Max box temperature (°C)");
    Edit5 = row("Min supply voltage (V)");
    Edit6 = row("Max peltier pump rate (A)");
    Edit7 = row("Max laser DC       [0-255]");
    Edit8 = row("Min direct signal  [0-255]");
    Edit9 = row("Min light transmission (%)");
    Edit10 = row("Low signal level");
    Edit11 = row("Linewidth threshold");

    auto* layout = new QVBoxLayout;
    layout->addLayout(grid);
    layout->addLayout(buttonRow());
    layOutAtLeast(this, layout, QSize(366, 328));
}

void TfrmGuardVar::FormShow()
{
    ButtonReloadClick();
}

// Pairs each edit with its text field. Filling and reading both go through this list, so a wrong
// pair would show and store a limit under another's caption.
std::vector<TfrmGuardVar::EditField> TfrmGuardVar::editFields() const
{
    using F = GuardFields;
    return {
        {Edit1, &F::minLaserTemp},    {Edit2, &F::maxLaserTemp},    {Edit3, &F::minBoxTemp},
        {Edit4, &F::maxBoxTemp},      {Edit5, &F::minSupplyVolt},   {Edit6, &F::maxPeltPump},
        {Edit7, &F::maxLaserDC},      {Edit8, &F::minDirect},       {Edit9, &F::minTransmission},
        {Edit10, &F::lowSignalLevel}, {Edit11, &F::lwThreshold},
    };
}

void TfrmGuardVar::ButtonReloadClick()
{
    GuardVars& guard = instrumentVars.guard;
    reportGet([&] { return getGuard(guard); }, "Could not get guard variables. Transmission failed.");
    fillEdits(editFields(), guardFields(guard));
    // The texts are read back from the edits, so whatever a widget does to a text is not mistaken
    // for a user's change on update.
    readEdits(editFields(), filled_);
    // Must come last, because filling the watched edits may itself raise the flag.
    changed = false;
}

void TfrmGuardVar::ButtonUpdateClick()
{
    GuardFields fields;
    readEdits(editFields(), fields);
    GuardVars& guard = instrumentVars.guard;
    // filled_ and the settings decide with the new texts what is stored; on a refusal the image is
    // untouched and no upload takes place.
    const std::string refusal =
        applyGuardFields(fields, filled_, instrumentVars.settings, instrumentVars.gasline, guard);
    if (!refusal.empty()) {
        // The change flag stays, so that closing still asks and the entry is not lost unseen.
        selCon().Alert("%s", refusal.c_str());
        return;
    }
    // The image now holds what the texts say.
    filled_ = fields;
    reportPut([&] { return putGuard(guard); }, "Guard variables updated successfully",
              "Could not upload guard variables. Upload failed.");
    changed = false;
}
