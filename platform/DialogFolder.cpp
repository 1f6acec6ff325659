#include "DialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {

// One settings file for both editions, which share their data folder too.
QSettings userSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("drovemark"),
                     QStringLiteral("drovemark"));
}

} // namespace

DialogFolder::DialogFolder(QString command)
    : m_key(QStringLiteral("FileDialogs/") + command.remove(u' '))
{
}

QString DialogFolder::start() const
{
    const QString last = userSettings().value(m_key).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) {
        return last;
    }
    return QDir::homePath();
}

void DialogFolder::remember(const QString& chosenFile) const
{
    if (chosenFile.isEmpty()) {
        return;
    }
    userSettings().setValue(m_key, QFileInfo(chosenFile).absolutePath());
}

} // namespace platform
