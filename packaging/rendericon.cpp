// Renders a program icon's SVG into the PNG sizes of the hicolor icon theme, for desktops
// and launchers that do not draw SVG icons themselves.
//   rendericon SVG THEMEDIR NAME SIZE...
// writes THEMEDIR/<SIZE>x<SIZE>/apps/NAME.png for each size.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: rendericon SVG THEMEDIR NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args[1]);
    // An unreadable picture must stop the build rather than install blank icons.
    if (!svg.isValid()) {
        std::fprintf(stderr, "rendericon: %s is not a readable SVG picture\n", qPrintable(args[1]));
        return 1;
    }
    svg.setAspectRatioMode(Qt::KeepAspectRatio);
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "rendericon: %s is not a size\n", qPrintable(args[i]));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter, QRectF(0, 0, size, size));
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, args[3]);
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "rendericon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
