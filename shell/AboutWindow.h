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
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    // An About window with nothing on it yet, its client area at left, top on the screen with
    // width x height, all in twips.
    AboutWindow(const QRect& clientTwips, QWidget* parent = nullptr);

    // The full edition's About window: the picture and the maker's three labels.
    static AboutWindow* createFull(QWidget* parent);

    // A label placed in twips. An invalid background leaves the label transparent.
    QLabel* addLabel(const char* name, const QString& text, const QRect& twipsRect,
                     Qt::Alignment alignment, const QFont& font, const QColor& textColour,
                     const QColor& background = QColor());

    // The maker's texts.
    static QString supportAddress();
    static QString copyrightLine();
    static QString postalAddress();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRect m_client;
};
