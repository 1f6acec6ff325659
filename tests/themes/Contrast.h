#pragma once

#include <QRgb>

#include <algorithm>
#include <cmath>

// Contrast of two colours as the accessibility guidelines define it: 1 for the same colour, 21
// for black on white. Text needs 4.5 to be read; a focus mark needs 3 to be seen.
namespace contrast {

inline double luminance(QRgb rgb)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

inline double ratio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace contrast
