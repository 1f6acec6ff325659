#include "Resources.h"

#include "PictureDrawing.h"
#include "PreparedPictures.h"

#include <QGuiApplication>
#include <QImage>

// Q_INIT_RESOURCE declares the registration function where it is used, so it must be used
// outside any namespace.
void initResources()
{
    Q_INIT_RESOURCE(drovemark);
}

namespace {

qreal screenRatio()
{
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

} // namespace

QImage preparedPicture(const QString& name, QSize size, qreal ratio)
{
    if (prepared::LittleEndian != (QSysInfo::ByteOrder == QSysInfo::LittleEndian)) {
        return {};
    }
    const QString bare = pictures::libraryName(name);
    for (int i = 0; i < prepared::PictureCount; ++i) {
        const prepared::Picture& p = prepared::Pictures[i];
        if (p.width == size.width() && p.height == size.height() && qreal(p.ratio) == ratio &&
            bare == QLatin1String(p.name)) {
            const int width = p.width * p.ratio;
            // Over the compiled-in pixels: nothing is copied until the image is changed.
            QImage image(p.pixels, width, p.height * p.ratio, width * 4,
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            return image;
        }
    }
    return {};
}

QImage drawnPicture(const QString& name, QSize size, qreal ratio)
{
    const QString bare = pictures::libraryName(name);
    const QString path = bare.isEmpty() ? name : QStringLiteral(":/drovemark/%1.svg").arg(bare);
    return pictures::draw(path, size, ratio);
}

QPixmap picture(const QString& name, QSize size)
{
    const qreal ratio = screenRatio();
    QImage image = preparedPicture(name, size, ratio);
    if (image.isNull()) {
        image = drawnPicture(name, size, ratio);
    }
    return image.isNull() ? QPixmap() : QPixmap::fromImage(std::move(image));
}

QIcon programIcon(bool lite)
{
    const QString name = lite ? QStringLiteral("lite") : QStringLiteral("drovemark");
    QIcon icon;
    for (const int side : {16, 32})
        icon.addPixmap(picture(name, QSize(side, side)));
    return icon;
}
