#include "MainWindow.h"
#include "PasswordList.h"
#include "QtDesktop.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Drovemark"));
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    MainWindow main(desktop, std::make_unique<PasswordList>(desktop));
    if (!main.startUp()) {
        return 1;
    }
    main.show();
    return app.exec();
}
