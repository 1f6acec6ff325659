#include "LiteWindow.h"
#include "QtDesktop.h"
#include "Resources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    initResources();
    QApplication::setApplicationName(QStringLiteral("Lite"));
    platform::QtDesktop desktop(QStringLiteral("Lite"));
    LiteWindow main(desktop);
    if (!main.startUp()) {
        return 1;
    }
    main.show();
    return app.exec();
}
