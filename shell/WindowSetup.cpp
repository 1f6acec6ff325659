#include "WindowSetup.h"

#include "Colours.h"
#include "CommandAction.h"
#include "CommandLine.h"
#include "Desktop.h"
#include "Fonts.h"
#include "Resources.h"
#include "StartupWindow.h"
#include "StoreError.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace windowsetup {

void identifyProgram(const QString& name, const QString& desktopEntry, bool lite)
{
    QApplication::setApplicationName(name);
    QApplication::setApplicationVersion(platform::CommandLine::version());
    QGuiApplication::setDesktopFileName(desktopEntry);
    registerFontSubstitutions();
    QApplication::setWindowIcon(programIcon(lite));
}

void applyLook(QMainWindow* window)
{
    window->setFont(fonts::windowDefault());
    colours::useFace(window);

    // Face and size are set explicitly, so that the window's bold font does not reach them.
    QMenuBar* bar = window->menuBar();
    QFont menuFont = QApplication::font(bar);
    menuFont.setFamily(menuFont.family());
    menuFont.setPointSizeF(menuFont.pointSizeF());
    menuFont.setBold(false);
    bar->setFont(menuFont);
}

QAction* addToggle(QMenu* menu, const char* name, const QString& caption,
                   std::function<void()> command, const QList<QKeySequence>& keys)
{
    QAction* item = commands::addItem(menu, name, caption, keys);
    item->setCheckable(true);
    QObject::connect(item, &QAction::triggered, item, [item, command = std::move(command)] {
        // Qt reverses a checkable item's mark before it reports the click.
        item->setChecked(!item->isChecked());
        command();
    });
    return item;
}

bool startUp(platform::Desktop& desktop, QWidget* window, QString& appDir,
             const QStringList& needed, const datafiles::Starter& starter,
             const std::function<void(QString& failedPath)>& open,
             std::unique_ptr<StartupWindow> shown)
{
    const std::unique_ptr<StartupWindow> splash =
        shown ? std::move(shown) : std::make_unique<StartupWindow>();
    splash->show();
    appDir = QDir::currentPath();
    desktop.setWindowPointer(window, platform::Pointer::Hourglass);
    if (const QStringList absent = datafiles::missing(appDir, needed); !absent.isEmpty()) {
        desktop.setWindowPointer(window, platform::Pointer::Default);
        splash->close();
        datafiles::reportMissing(desktop, window, appDir, absent, starter);
        return false;
    }
    QString failedPath;
    bool opened = true;
    QString reason;
    try {
        open(failedPath);
    } catch (const store::StoreError& e) {
        opened = false;
        reason = e.text();
    }
    desktop.setWindowPointer(window, platform::Pointer::Default);
    splash->close();
    if (!opened) {
        desktop.messageBox(window, QStringLiteral("%1\n%2").arg(failedPath, reason),
                           platform::Style::Stop);
    }
    return opened;
}

} // namespace windowsetup
