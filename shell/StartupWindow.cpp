#include "StartupWindow.h"

#include "Colours.h"
#include "Resources.h"
#include "Twips.h"

#include <QLabel>

namespace {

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
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameShape(QFrame::Box);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fillWith(panel, colours::DarkGrey);
    panel->setPixmap(picture(QStringLiteral("splash"), QSize(194, 226)));
    twips::place(panel, 0, 0, 3015, 3495);
}
