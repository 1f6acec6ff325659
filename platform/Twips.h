#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Layouts are given in twips (1/1440 inch). At 96 dpi a pixel is 15 twips; Qt scales
// device-independent pixels for high-dpi screens, so this is the only conversion.
namespace twips {

constexpr int PerPixel = 15;

constexpr int toPixels(int twips)
{
    return (twips + PerPixel / 2) / PerPixel;
}
constexpr int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

inline QRect rect(int left, int top, int width, int height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

// Where a control stands within its parent, in twips: left, top, width, height.
struct Place
{
    int left, top, width, height;
};

// Places a child widget at left, top with width x height, all in twips.
void place(QWidget* widget, int left, int top, int width, int height);
inline void place(QWidget* widget, const Place& p)
{
    place(widget, p.left, p.top, p.width, p.height);
}

} // namespace twips
