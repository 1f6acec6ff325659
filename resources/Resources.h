#pragma once

#include <QIcon>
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
// units, its pixels those of the screen.
QPixmap picture(const QString& name, QSize size);
