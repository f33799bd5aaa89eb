#include "kx6About_rules.h"

AboutBrandTexts aboutBrandTexts(Brand brand)
{
    switch (brand) {
    case Brand::Olm: return {"OLM", "QT40 gas analyzer"};
    case Brand::Brandex: return {"BRANDEX", "PELLOGRIMD Laser gas analyser"};
    default: return {"Zurvane Instruments", "RV-II gas monitor"};
    }
}

std::string aboutFirmwareText(Brand brand, const std::string& progVer)
{
    if ((brand == Brand::Olm || brand == Brand::Brandex) && progVer.find("ZUR") != std::string::npos)
        return progVer.substr(3);
    return progVer;
}

ProgramVersionParts splitProgramVersion(const char* text)
{
    if (!text)
        return {};
    const std::string whole(text);
    const std::size_t dot = whole.rfind('.');
    if (dot == std::string::npos)
        return {whole, {}};
    return {whole.substr(0, dot), whole.substr(dot + 1)};
}
