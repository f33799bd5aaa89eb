/*
 * Reads and writes single options through a QSettings object that each call builds for itself, so
 * the calls share no state here. A read that returns false leaves out untouched, so a caller may
 * preset its default there. A write returns true only after the store has been synchronised
 * without an error.
 */
#include "registry.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include "paths.h"

namespace {

// Opened afresh for every call, so that a change made outside the program counts at once.
struct OptionsKey {
    QSettings settings{QStringLiteral("ZUR"), QStringLiteral("winKX6")};
    // Without this a value missing here could be answered from the organisation-wide or
    // system-wide settings.
    OptionsKey() { settings.setFallbacksEnabled(false); }
};

QString keyName(const char* name)
{
    return QString::fromLatin1(name);
}

bool committed(QSettings& settings)
{
    // setValue changes only the copy in memory; a failure to write the store shows in status()
    // after sync().
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

bool regReadInt(const char* name, int& out)
{
    OptionsKey key;
    const QVariant value = key.settings.value(keyName(name));
    if (!value.isValid())
        return false;
    bool ok = false;
    const int v = value.toInt(&ok);
    // A value of another type counts as missing: the caller then uses its default.
    if (!ok)
        return false;
    out = v;
    return true;
}

bool regReadString(const char* name, std::string& out)
{
    OptionsKey key;
    const QVariant value = key.settings.value(keyName(name));
    if (!value.isValid())
        return false;
    // Characters outside Latin-1 do not survive this, so file names are read with regReadPath.
    out = value.toString().toLatin1().toStdString();
    return true;
}

bool regReadPath(const char* name, std::string& out)
{
    OptionsKey key;
    const QVariant value = key.settings.value(keyName(name));
    if (!value.isValid())
        return false;
    out = platform::textToPath(value.toString());
    return true;
}

bool regWriteInt(const char* name, int value)
{
    OptionsKey key;
    key.settings.setValue(keyName(name), value);
    return committed(key.settings);
}

bool regWriteString(const char* name, const std::string& value)
{
    OptionsKey key;
    key.settings.setValue(keyName(name), QString::fromLatin1(value.data(), static_cast<int>(value.size())));
    return committed(key.settings);
}
