#include "StartupWindow.h"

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
    setStyleSheet(QStringLiteral("#Startup { background: rgb(192,192,192); }"));
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameShape(QFrame::Box);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel->setStyleSheet(QStringLiteral("background: rgb(64,64,64);"));
    panel->setPixmap(picture(QStringLiteral("splash"), QSize(194, 226)));
    twips::place(panel, 0, 0, 3015, 3495);
}
