#include "ExchangeMeasures.h"
#include "ProgramStyle.h"
#include "Measures.h"
#include "MergeMeasures.h"
#include "SiteFiles.h"
#include "StoreError.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// The offscreen platform says on every window that it cannot do what only a desktop does; the
// rest goes to stderr as usual.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")) ||
        text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

int usage()
{
    std::fprintf(stderr, "usage: drovemark-bench generate N DIR\n"
                         "       drovemark-bench generate-moderate DIR\n"
                         "       drovemark-bench MEASURE DIR [--runs R] [--warmups W]\n"
                         "MEASURE: floor startup follow rss floor-rss commands store exchange merge\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // The benchmark never shows a window on a desktop: the same offscreen platform for every
    // measure, the floor's included.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    if (argc < 3) {
        return usage();
    }
    const QByteArray mode = argv[1];
    try {
        if (mode == "generate-moderate") {
            QCoreApplication app(argc, argv);
            bench::makeModeratePasswords(QString::fromLocal8Bit(argv[2]));
            return 0;
        }
        if (mode == "generate") {
            if (argc != 4) {
                return usage();
            }
            QCoreApplication app(argc, argv);
            bench::makeSiteFiles(QString::fromLocal8Bit(argv[3]), QByteArray(argv[2]).toLongLong());
            return 0;
        }
        bench::Options options;
        options.dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        for (int i = 3; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--runs") == 0) {
                options.runs = std::atoi(argv[i + 1]);
            } else if (std::strcmp(argv[i], "--warmups") == 0) {
                options.warmups = std::atoi(argv[i + 1]);
            } else {
                return usage();
            }
        }
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Drovemark"));
        // The programs' own style.
        ProgramStyle::useForApplication();
        // Start-up finds its files in the current directory.
        if (!QDir::setCurrent(options.dir)) {
            std::fprintf(stderr, "drovemark-bench: no folder %s\n", argv[2]);
            return 1;
        }
        if (mode == "floor") {
            bench::measureFloor(options);
        } else if (mode == "startup") {
            bench::measureStartup(options);
        } else if (mode == "follow") {
            bench::measureFollow(options);
        } else if (mode == "rss") {
            bench::measureStartupMemory(options);
        } else if (mode == "floor-rss") {
            bench::measureFloorMemory(options);
        } else if (mode == "commands") {
            bench::measureCommands(options);
        } else if (mode == "store") {
            bench::measureStore(options);
        } else if (mode == "exchange") {
            bench::measureExchange(options);
        } else if (mode == "merge") {
            bench::measureMerge(options);
        } else {
            return usage();
        }
    } catch (const store::StoreError& e) {
        std::fprintf(stderr, "drovemark-bench %s: %s\n", argv[1], qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drovemark-bench %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
