/*
 * Renders a widget to a pixmap and writes it below a screenshots folder, in the build tree when
 * that is defined, else in the current directory.
 */
#include "screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <QWidget>

std::string saveScreenshot(QWidget* window, const std::string& name)
{
#ifdef QT_TESTCASE_BUILDDIR
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots");
#else
    const QString folder = QDir::currentPath() + QStringLiteral("/screenshots");
#endif
    const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
    // Create the name's own subfolder too, since save() makes no directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    window->grab().save(path);
    return path.toStdString();
}
