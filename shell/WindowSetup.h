#pragma once

#include "DataFiles.h"
#include "StartupWindow.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace platform {
class Desktop;
}

// What the main windows of both editions set up alike.
namespace windowsetup {

// What a program tells the desktop about itself once its application object exists: its name,
// version and desktop entry, the fonts its windows are laid out for, and its icon (the Lite
// edition's when lite).
void identifyProgram(const QString& name, const QString& desktopEntry, bool lite);

// The window's bold text font and light grey face; its menu bar keeps the system's menu font.
void applyLook(QMainWindow* window);

// A checkable menu item whose command reads the mark as it stood and reverses it itself, as it
// does when a double-click runs it.
QAction* addToggle(QMenu* menu, const char* name, const QString& caption,
                   std::function<void()> command, const QList<QKeySequence>& keys = {});

// The start-up sequence: the start-up window over an hourglass while open() opens the
// program's files from the current directory, which becomes appDir. Missing files among needed
// are told as such, with how the program is meant to be started, and nothing is opened. open()
// names in failedPath the file it is opening; a store failure is told with that path. Either
// way false comes back. splash is the start-up window when the program showed it already, as
// its first window, before it built the main one; else one is shown here.
bool startUp(platform::Desktop& desktop, QWidget* window, QString& appDir,
             const QStringList& needed, const datafiles::Starter& starter,
             const std::function<void(QString& failedPath)>& open,
             std::unique_ptr<StartupWindow> splash = {});

} // namespace windowsetup
