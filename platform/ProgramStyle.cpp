#include "ProgramStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// Two chevrons pointing the way the menus run on, for screens of one and of two device pixels
// a pixel.
QIcon extensionIcon(bool rightToLeft)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(QSize(16, 10) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        if (rightToLeft) {
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (const qreal x : {3.5, 9.5}) {
            p.drawPolyline(QPolygonF{QPointF(x, 1.5), QPointF(x + 3, 5), QPointF(x, 8.5)});
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ProgramStyle::ProgramStyle(QStyle* style) : QProxyStyle(style) {}

void ProgramStyle::useForApplication()
{
    // A style of its own kind, so that a style given on the command line is the one kept.
    QStyle* style = QStyleFactory::create(QApplication::style()->name());
    if (style) {
        QApplication::setStyle(new ProgramStyle(style));
    }
}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Every menu bar makes its extension button, with this icon, as it is made, though the
    // button shows only when the bar is too narrow for its menus. The usual icon is a PNG file,
    // and Qt reads the first PNG by loading every image format plugin it has: about 2 ms of
    // each start-up, which no other picture of ours needs.
    const Qt::LayoutDirection direction =
        option ? option->direction
               : (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection());
    return extensionIcon(direction == Qt::RightToLeft);
}
