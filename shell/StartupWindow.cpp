#include "StartupWindow.h"

#include "Colours.h"
#include "Resources.h"
#include "Twips.h"

#include <QEvent>
#include <QLabel>
#include <utility>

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

bool StartupWindow::event(QEvent* event)
{
    // Qt tells every other window when a modal window comes and goes.
    if (event->type() == QEvent::WindowBlocked && isVisible()) {
        m_steppedAside = true;
        hide();
    } else if (event->type() == QEvent::WindowUnblocked && std::exchange(m_steppedAside, false)) {
        show();
    }
    return QWidget::event(event);
}
