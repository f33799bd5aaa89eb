// What every benchmark sets up before it measures: windows offscreen unless a
// display is named, the program's options in a folder of their own (never the
// user's), the application object and the C locale for numbers.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

namespace bench {

struct OwnOptions {
    OwnOptions()
    {
        if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
    QTemporaryDir folder;
};

template <class Application>
struct Program {
    Program(int& argc, char** argv) : app(argc, argv) { std::setlocale(LC_NUMERIC, "C"); }
    OwnOptions options;  // before the application object
    Application app;
};

}  // namespace bench
