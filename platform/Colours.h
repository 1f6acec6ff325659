#pragma once

#include <QColor>

class QPalette;
class QWidget;

// The fixed colours the windows are drawn in.
namespace colours {

inline const QColor Black(0, 0, 0);
inline const QColor White(255, 255, 255);
inline const QColor LightGrey(192, 192, 192);
inline const QColor Grey(128, 128, 128);
inline const QColor DarkGrey(64, 64, 64);
inline const QColor Navy(0, 0, 128);

// The face of every window of ours: light grey, with the text, boxes, buttons, bevels and
// selections drawn to go with it in every state. A window whose background is fixed must not
// take its text colours from the desktop's theme: a dark theme's light text would vanish on
// the grey. Message boxes and file dialogs set no colour and follow the theme whole.
QPalette face();
// Gives the window, and everything on it, that face.
void useFace(QWidget* window);

} // namespace colours
