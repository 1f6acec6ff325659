#include "StartupWindow.h"

#include "Colours.h"
#include "Resources.h"
#include "Twips.h"

#include <QLabel>

namespace {

// The picture is drawn when the panel is first painted: a start-up that needs no event loop
// takes the splash away before it is ever painted, and then draws nothing.
class SplashPicture : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_drawn) {
            m_drawn = true;
            setPixmap(::picture(QStringLiteral("splash"), QSize(194, 226)));
        }
        QLabel::paintEvent(event);
    }

private:
    bool m_drawn = false;
};

void fillWith(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

StartupWindow::StartupWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Startup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(twips::toPixels(2955), twips::toPixels(3435));
    move(twips::toPixels(3210), twips::toPixels(1560));
    // Colours by palette, not by style sheet: the first style sheet of a program sets up a
    // style of its own for every widget, which start-up would pay for this window alone.
    fillWith(this, colours::LightGrey);
    auto* panel = new SplashPicture(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameShape(QFrame::Box);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fillWith(panel, colours::DarkGrey);
    twips::place(panel, 0, 0, 3015, 3495);
}
