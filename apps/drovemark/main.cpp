#include "Fonts.h"
#include "MainWindow.h"
#include "PasswordList.h"
#include "QtDesktop.h"
#include "Resources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    initResources();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Drovemark"));
    registerFontSubstitutions();
    QApplication::setWindowIcon(programIcon(false));
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    MainWindow main(desktop, std::make_unique<PasswordList>(desktop));
    main.setWindowIcon(programIcon(false));
    if (!main.startUp()) {
        return 1;
    }
    main.show();
    return app.exec();
}
