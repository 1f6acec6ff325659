#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QRect>

class QLabel;

// The About window, AboutHW: a small black tool window with light grey text and no buttons,
// closed with the window system's close command (or Escape), which destroys it. Each edition
// gives it its own layout; the frame, colours, default font, icon and the maker's texts are
// shared.
//
// Its texts stand in a layout, one under another in the order the window was drawn in, so that
// each shows whole and none over another whatever size the text comes in: the window is at
// least as large as it was drawn, and larger where its texts need the room.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    // An About window with nothing on it yet, its client area at left, top on the screen, at
    // least width x height large, all in twips.
    AboutWindow(const QRect& clientTwips, QWidget* parent = nullptr);

    // The full edition's About window: the picture, the maker's three labels and the version.
    static AboutWindow* createFull(QWidget* parent);

    // A label for the window's layout, at least heightTwips high. An invalid background leaves
    // the label transparent.
    QLabel* makeLabel(const char* name, const QString& text, int heightTwips,
                      Qt::Alignment alignment, const QFont& font, const QColor& textColour,
                      const QColor& background = QColor());
    // The program's version, "Version 1.0.0", for a line of its own.
    QLabel* makeVersionLabel(const QColor& textColour);

    // The maker's texts.
    static QString supportAddress();
    static QString copyrightLine();
    static QString postalAddress();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Sizes the window to what its layout needs, never smaller than it was drawn.
    void fitToLayout();

    QRect m_client;
    QSize m_leastSize;
};
