#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The drawing of a picture from its SVG file, shared by the program and the build tool that
// draws the usual sizes beforehand (drawpictures), so that both give the same pixels.
namespace pictures {

// The picture's name in the library ("open") from any form picture() takes ("open",
// "open.svg", ":/drovemark/open.svg"); empty for a resource outside the library.
QString libraryName(const QString& name);

// The picture drawn from the SVG file at path, size in the widgets' units and ratio screen
// pixels to each: transparent where the drawing leaves room, its proportions kept, centred. A
// null image when the file is missing or broken, or the size empty.
QImage draw(const QString& path, QSize size, qreal ratio);

} // namespace pictures
