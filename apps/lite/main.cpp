#include "Fonts.h"
#include "LiteWindow.h"
#include "QtDesktop.h"
#include "Resources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    initResources();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lite"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.drovemark.Lite"));
    registerFontSubstitutions();
    QApplication::setWindowIcon(programIcon(true));
    platform::QtDesktop desktop(QStringLiteral("Lite"));
    LiteWindow main(desktop);
    if (!main.startUp()) {
        return 1;
    }
    main.show();
    return app.exec();
}
