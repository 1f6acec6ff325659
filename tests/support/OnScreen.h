#pragma once

#include <QImage>
#include <QRect>

class QWidget;

// What the screen shows of a window, or of a part of it in the window's own coordinates. The
// program copies kept drawings on the screen's side, so a grab that draws the widget again
// would not see them. Whatever is posted is drawn and sent to the screen first.
QImage onScreen(QWidget& window, const QRect& part = {});
