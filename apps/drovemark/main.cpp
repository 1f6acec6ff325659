#include "Fonts.h"
#include "MainWindow.h"
#include "PasswordList.h"
#include "QtDesktop.h"
#include "QtMasterPasswordPrompt.h"
#include "Resources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    initResources();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Drovemark"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.drovemark.Drovemark"));
    registerFontSubstitutions();
    QApplication::setWindowIcon(programIcon(false));
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    // The password list asks the main window about Always on Top only once it exists.
    MainWindow* host = nullptr;
    MainWindow main(desktop, std::make_unique<PasswordList>(
                                 desktop, std::make_unique<passwords::QtMasterPasswordPrompt>(),
                                 [&host] { return host && host->alwaysOnTop(); }));
    host = &main;
    main.setWindowIcon(programIcon(false));
    if (!main.startUp()) {
        return 1;
    }
    main.show();
    return app.exec();
}
