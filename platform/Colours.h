#pragma once

#include <QColor>

// The fixed colours the windows are drawn in.
namespace colours {

inline const QColor Black(0, 0, 0);
inline const QColor White(255, 255, 255);
inline const QColor LightGrey(192, 192, 192);
inline const QColor Grey(128, 128, 128);
inline const QColor DarkGrey(64, 64, 64);
inline const QColor Navy(0, 0, 128);

} // namespace colours
