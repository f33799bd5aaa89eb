/*
 * Turns backslashes into slashes for paths used outside Windows, and converts between QString text
 * and the byte string in Qt's encoding for file names.
 */
#include "paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace platform {

std::string nativePath(const std::string& path)
{
    std::string out = path;
#ifndef _WIN32
    for (char& c : out)
        if (c == '\\')
            c = '/';
#endif
    return out;
}

std::string textToPath(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

QString pathToText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace platform
