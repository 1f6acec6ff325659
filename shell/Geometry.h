#pragma once

class QWidget;

// Window sizes in the layouts are those of the whole window, frame and caption bar included,
// while Qt sizes a window without what the window system draws around it.
namespace geometry {

// What the window system adds to a window's height (caption bar and frame), in pixels, as it
// has framed the window; 0 before it has, and always where windows have no frame.
int frameHeight(const QWidget* window);

// The height, in pixels, to give a window's own area (menu bar and client area) so that the
// whole window is wholeTwips high when the window system adds framePixels to it.
int ownHeight(int wholeTwips, int framePixels);

// Makes the whole window wholeTwips high, keeping its width and its left and top edges; the new
// height moves the bottom edge. The window stays fixed at that size.
void setWholeHeight(QWidget* window, int wholeTwips);

// Places a fixed-size window so that its client area, below a menu bar menuBarPixels high, is
// at left, top on the screen with width x height (all four in twips).
void placeClientArea(QWidget* window, int menuBarPixels, int left, int top, int width, int height);

} // namespace geometry
