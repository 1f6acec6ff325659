#include "Geometry.h"

#include "Twips.h"

#include <QWidget>
#include <algorithm>

namespace geometry {

int frameHeight(const QWidget* window)
{
    return window->frameGeometry().height() - window->geometry().height();
}

int ownHeight(int wholeTwips, int framePixels)
{
    return std::max(0, twips::toPixels(wholeTwips) - framePixels);
}

void setWholeHeight(QWidget* window, int wholeTwips)
{
    window->setFixedHeight(ownHeight(wholeTwips, frameHeight(window)));
}

void placeClientArea(QWidget* window, int menuBarPixels, int left, int top, int width, int height)
{
    const QRect client = twips::rect(left, top, width, height);
    window->setFixedSize(client.width(), menuBarPixels + client.height());
    // The geometry of a window leaves out its frame, so this puts the client area itself, not
    // the caption bar, where the layout says.
    window->setGeometry(client.left(), client.top() - menuBarPixels, client.width(),
                        menuBarPixels + client.height());
}

} // namespace geometry
