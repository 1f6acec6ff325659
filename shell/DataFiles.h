#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {
class Desktop;
}

// The data files a program opens from the folder it is started in.
namespace datafiles {

// How the installed program is meant to be started, for the message about missing files.
struct Starter
{
    QString command;      // the command on PATH
    QString desktopEntry; // the desktop entry's name
};

// Which of the files are not in the folder.
QStringList missing(const QString& folder, const QStringList& names);

// Says which files are missing from the folder, and that the installed command or the desktop
// entry starts the program in the data folder in the home folder: on standard error (for a
// program started from a terminal) and in a message box.
void reportMissing(platform::Desktop& desktop, QWidget* window, const QString& folder,
                   const QStringList& missing, const Starter& starter);

// The words of that report.
QString missingText(const QString& folder, const QStringList& missing, const Starter& starter);

} // namespace datafiles
