#include "StartupWindow.h"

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
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setFrameShape(QFrame::Box);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setStyleSheet(QStringLiteral("background: rgb(64,64,64);"));
    twips::place(picture, 0, 0, 3015, 3495);
}
