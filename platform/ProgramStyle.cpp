#include "KeepingStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

using drawingkey::add;

// Everything a drawing can read besides the pixels under it: the option, the painter's state
// and the widget the style may ask about (its kind and its parent's, which some styles look at).
QByteArray keyOf(int what, const QStyleOption& option, const QPainter& painter,
                 const QWidget* widget)
{
    QByteArray key;
    key.reserve(160);
    add(key, what);
    add(key, option.type);
    add(key, option.version);
    add(key, int(option.state));
    add(key, int(option.direction));
    add(key, option.rect);
    add(key, option.palette.cacheKey());
    add(key, int(option.palette.currentColorGroup()));
    add(key, static_cast<const QObject*>(option.styleObject));
    add(key, widget);
    add(key, widget ? widget->metaObject() : nullptr);
    add(key, widget && widget->parentWidget() ? widget->parentWidget()->metaObject() : nullptr);
    add(key, int(painter.renderHints()));
    add(key, painter.brushOrigin());
    add(key, painter.layoutDirection());
    // Not the painter's font: none of the drawings kept writes text in it.
    add(key, painter.pen().color().rgba64());
    return key;
}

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

KeepingStyle::KeepingStyle(QStyle* style) : QProxyStyle(style) {}

void KeepingStyle::useForApplication()
{
    // A style of its own kind, so that a style given on the command line is the one kept.
    QStyle* style = QStyleFactory::create(QApplication::style()->name());
    if (style) {
        QApplication::setStyle(new KeepingStyle(style));
    }
}

void KeepingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_PanelLineEdit || !frame || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QByteArray key = keyOf(element, *frame, *painter, widget);
    add(key, frame->lineWidth);
    add(key, frame->midLineWidth);
    add(key, int(frame->features));
    add(key, int(frame->frameShape));
    m_kept.draw(*painter, frame->rect, key,
                [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
}

void KeepingStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const
{
    if (!option || !painter) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QByteArray key;
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        bar && control == CC_ScrollBar) {
        key = keyOf(control, *bar, *painter, widget);
        add(key, int(bar->orientation));
        add(key, bar->minimum);
        add(key, bar->maximum);
        add(key, int(bar->tickPosition));
        add(key, bar->tickInterval);
        add(key, bar->upsideDown);
        add(key, bar->sliderPosition);
        add(key, bar->sliderValue);
        add(key, bar->singleStep);
        add(key, bar->pageStep);
        add(key, bar->notchTarget);
        add(key, bar->dialWrapping);
        add(key, int(bar->keyboardModifiers));
    } else if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
               button && control == CC_ToolButton) {
        key = keyOf(control, *button, *painter, widget);
        add(key, int(button->features));
        add(key, button->icon.cacheKey());
        add(key, button->iconSize);
        add(key, button->text);
        add(key, int(button->arrowType));
        add(key, int(button->toolButtonStyle));
        add(key, button->pos);
        key.append(m_fontKey.of(button->font));
    } else {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    add(key, int(option->subControls));
    add(key, int(option->activeSubControls));
    m_kept.draw(*painter, option->rect, key,
                [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
}

QIcon KeepingStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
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
