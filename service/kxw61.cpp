// Program entry.
#include <QApplication>
#include "kx6mainf.h"

#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Numbers on the wire and in files are always written in the C locale.
    std::setlocale(LC_NUMERIC, "C");

    frmSelCon = new TfrmSelCon;
    frmSelCon->show();
    return app.exec();
}
