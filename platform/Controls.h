#pragma once

#include "Twips.h"

#include <QString>
#include <Qt>

class QColor;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// The plain controls the dialogs are built of, named and placed as their layouts give them.
namespace controls {

// A caption beside a box, set against the box's side of its place by default.
QLabel* label(QWidget* parent, const char* name, const QString& text, const twips::Place& place,
              Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop);
// A one-line box; accessible names what it holds for screen readers.
QLineEdit* lineBox(QWidget* parent, const char* name, const QString& accessible,
                   const twips::Place& place);
// A tool tip that shows the text as it is: the tip system draws any text that looks like markup
// as markup, so a name or a path from a file is handed to it escaped.
QString plainToolTip(const QString& text);
// Fills the widget's background with the colour.
void fill(QWidget* widget, const QColor& colour);
// Draws the frame of a box that has the keyboard focus in the highlight colour, as a focused
// one-line box is drawn, over the frame the box drew itself. Only the frame's own pixels change.
void drawFocusFrame(QFrame* box);

} // namespace controls
