// Program entry.
#include <QApplication>

#include <clocale>

#include "kit/form_kit.h"
#include "service/app_forms.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Numbers on the wire and in files are always written in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    installWindowSinks();

    int result = 0;
    guarded([&] {
        createAllForms();
        if (!programEnded())
            result = app.exec();
    });
    destroyAllForms();
    return result;
}
