#pragma once

#include <QProxyStyle>

// The program's style: another style's drawing, but the extension button of a menu bar gets an
// icon drawn here instead of the other style's picture file.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes over the style.
    explicit ProgramStyle(QStyle* style);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The application's style wrapped in one of these; nothing changes if the application's
    // style cannot be made again by name.
    static void useForApplication();
};
