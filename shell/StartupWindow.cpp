#include "StartupWindow.h"

#include "Colours.h"
#include "Resources.h"
#include "Twips.h"

#include <QLabel>

StartupWindow::StartupWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Startup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(twips::toPixels(2955), twips::toPixels(3435));
    move(twips::toPixels(3210), twips::toPixels(1560));
    setStyleSheet(QStringLiteral("#Startup { background: %1; }").arg(colours::LightGrey.name()));
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameShape(QFrame::Box);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel->setStyleSheet(QStringLiteral("background: %1;").arg(colours::DarkGrey.name()));
    panel->setPixmap(picture(QStringLiteral("splash"), QSize(194, 226)));
    twips::place(panel, 0, 0, 3015, 3495);
}
