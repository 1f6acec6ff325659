#include "DataFiles.h"

#include "Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace datafiles {

QStringList missing(const QString& folder, const QStringList& names)
{
    QStringList absent;
    for (const QString& name : names) {
        if (!QFileInfo::exists(QDir(folder).filePath(name))) {
            absent << name;
        }
    }
    return absent;
}

QString missingText(const QString& folder, const QStringList& missing, const Starter& starter)
{
    const QString files =
        missing.size() == 1
            ? QStringLiteral("The data file %1 is missing").arg(missing.first())
            : QStringLiteral("The data files %1 and %2 are missing")
                  .arg(missing.mid(0, missing.size() - 1).join(QStringLiteral(", ")),
                       missing.last());
    return QStringLiteral("%1 from the folder %2, where the program was started.\n\n"
                          "Start it with the command %3 or from its desktop entry \"%4\": they "
                          "start it in the data folder in your home folder "
                          "(~/.local/share/drovemark) and put the missing files there.")
        .arg(files, QDir::toNativeSeparators(folder), starter.command, starter.desktopEntry);
}

void reportMissing(platform::Desktop& desktop, QWidget* window, const QString& folder,
                   const QStringList& missing, const Starter& starter)
{
    const QString text = missingText(folder, missing, starter);
    QTextStream err(stderr);
    err << starter.command << ": "
        << QString(text).replace(QStringLiteral("\n\n"), QStringLiteral("\n")) << '\n';
    err.flush();
    desktop.messageBox(window, text, platform::Style::Stop);
}

} // namespace datafiles
