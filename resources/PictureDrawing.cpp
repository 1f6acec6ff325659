#include "PictureDrawing.h"

#include <QPainter>
#include <QSvgRenderer>

namespace pictures {

namespace {
const QString LibraryPrefix = QStringLiteral(":/drovemark/");
const QString Suffix = QStringLiteral(".svg");
} // namespace

QString libraryName(const QString& name)
{
    QString bare = name;
    if (bare.startsWith(QLatin1Char(':'))) {
        if (!bare.startsWith(LibraryPrefix)) {
            return {};
        }
        bare.remove(0, LibraryPrefix.size());
    }
    if (bare.endsWith(Suffix)) {
        bare.chop(Suffix.size());
    }
    return bare;
}

QImage draw(const QString& path, QSize size, qreal ratio)
{
    QSvgRenderer renderer(path);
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
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, target);
    painter.end();
    return image;
}

} // namespace pictures
