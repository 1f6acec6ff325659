#include "OnScreen.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

QImage onScreen(QWidget& window, const QRect& part)
{
    QCoreApplication::processEvents();
    const QRect area = part.isNull() ? window.rect() : part;
    return window.screen()
        ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
