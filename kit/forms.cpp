#include "forms.h"

#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "kit/form_kit.h"

namespace forms {

SelConShared* selCon = nullptr;

#define KX_FORM_HANDLE(Class, global, HandleType, handle) HandleType* handle = nullptr;
KX_FORMS(KX_FORM_HANDLE)
#undef KX_FORM_HANDLE

Calls calls;

std::vector<FormEntry> all()
{
#define KX_FORM_ENTRY(Class, global, HandleType, handle) {#global, handle},
    return {KX_FORMS(KX_FORM_ENTRY)};
#undef KX_FORM_ENTRY
}

void unwiredCall(const char* name)
{
#ifndef NDEBUG
    std::fprintf(stderr, "forms::calls.%s was called before it was wired\n", name);
    std::abort();
#else
    (void)name;
#endif
}

void clear()
{
    selCon = nullptr;
#define KX_FORM_CLEAR(Class, global, HandleType, handle) handle = nullptr;
    KX_FORMS(KX_FORM_CLEAR)
#undef KX_FORM_CLEAR
    calls = Calls{};
}

void openGasLineEditor(int line)
{
    if (lineParam->isVisible()) {
        lineParam->Close();
        if (lineParam->isVisible())
            return;
    }
    // Set before the show, so that show work reading Tag finds the new line.
    lineParam->Tag = line;
    showOrFocusForm(lineParam);
}

std::string gasLineMenuCaption(int line, int number)
{
    const SettingsVars& settings = instrumentVars.settings;
    std::string caption =
        "Gas &" + std::to_string(number) + ": " + valueToName(instrumentVars.gasline[line].gasType, gasNames);
    if (line == lineCount(settings) - 1) {
        if (settings.mainMode == 4)
            caption += " Input";
        else if (settings.mainMode >= 5 && settings.mainMode <= 7)
            caption += " Temp";
    }
    return caption;
}

}  // namespace forms
