#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Registers the compiled-in pictures under ":/drovemark/". Call it first thing in main():
// the resource data sits in a static library and is otherwise dropped at link time.
void initResources();

// The program icon with 16 x 16 and 32 x 32 images: the Lite edition's own picture when lite,
// else the full edition's.
QIcon programIcon(bool lite);

// One picture rendered at exactly this size, transparent where the drawing leaves room; the
// drawing keeps its proportions and is centred. name is a file of the library ("open" or
// "open.svg") or a full resource path (":/drovemark/open.svg"). A null pixmap when the picture
// is missing or broken. It is drawn for the screens' pixel ratio: its size is in the widgets'
// units, its pixels those of the screen. The usual sizes were drawn when the program was built
// (see PreparedPictures.h); any other is drawn from the SVG file now.
QPixmap picture(const QString& name, QSize size);

// The picture as it was drawn when the program was built, for this size and ratio of screen
// pixels to a unit; a null image when it was not drawn for them.
QImage preparedPicture(const QString& name, QSize size, qreal ratio);

// The picture drawn from its SVG file now; a null image when it is missing or broken.
QImage drawnPicture(const QString& name, QSize size, qreal ratio);
