#include "Resources.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE declares the registration function where it is used, so it must be used
// outside any namespace.
void initResources()
{
    Q_INIT_RESOURCE(drovemark);
}

namespace {

QString resourcePath(const QString& name)
{
    if (name.startsWith(QLatin1Char(':')))
        return name;
    QString path = QStringLiteral(":/drovemark/") + name;
    if (!name.endsWith(QLatin1String(".svg")))
        path += QLatin1String(".svg");
    return path;
}

} // namespace

QPixmap picture(const QString& name, QSize size)
{
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid() || size.isEmpty())
        return {};

    // Qt's renderer stretches the drawing to the target rectangle, so fit it by hand: a
    // toolbar icon drawn square must not be squeezed into a 450 x 375 twip panel.
    QSizeF drawn = renderer.viewBoxF().size();
    if (drawn.isEmpty())
        drawn = renderer.defaultSize();
    drawn.scale(size, Qt::KeepAspectRatio);
    const QRectF target((size.width() - drawn.width()) / 2.0,
                        (size.height() - drawn.height()) / 2.0, drawn.width(), drawn.height());

    // Drawn for the screen's pixels: at a scale factor of 2 a picture drawn at its size and
    // stretched would look blurred.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, target);
    painter.end();
    return QPixmap::fromImage(image);
}

QIcon programIcon(bool lite)
{
    const QString name = lite ? QStringLiteral("lite") : QStringLiteral("drovemark");
    QIcon icon;
    for (const int side : {16, 32})
        icon.addPixmap(picture(name, QSize(side, side)));
    return icon;
}
