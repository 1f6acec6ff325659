#include "LiteAboutWindow.h"

#include "Colours.h"
#include "Controls.h"
#include "Fonts.h"
#include "Twips.h"

#include <QLabel>

namespace {

using namespace colours;

QString liteCopyrightLine()
{
    QString line = AboutWindow::copyrightLine();
    line.remove(QStringLiteral("Copyright "));
    return line;
}

} // namespace

LiteAboutWindow::LiteAboutWindow(QWidget* parent)
    : AboutWindow(QRect(2565, 1605, 4350, 2760), parent)
{
    const QString& sans = fonts::Sans;
    const QString& serif = fonts::Serif;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;

    addLabel("Label1", QStringLiteral("Tanselby Drovemark Lite"), QRect(240, 360, 3975, 375), left,
             fonts::make(sans, 13.5, true), White, Black);
    // The label is narrower than the full edition's and centred, so the shared line without
    // its first word, which would cut off both ends.
    addLabel("Label2", liteCopyrightLine(), QRect(840, 840, 2655, 255),
             Qt::AlignHCenter | Qt::AlignTop, fonts::make(sans, 8.25), White);

    // A straight line from 720, 1200 to 3600, 1200: one pixel high.
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("Line1"));
    controls::fill(line, Grey);
    line->setGeometry(twips::toPixels(720), twips::toPixels(1200),
                      twips::toPixels(3600) - twips::toPixels(720), 1);

    addLabel("Label5", QStringLiteral("E-Mail:"), QRect(360, 1320, 855, 255), right,
             fonts::make(serif, 8.25, true), White, Black);
    addLabel("Label3", supportAddress(), QRect(1440, 1320, 2655, 255), left,
             fonts::make(sans, 9.75), White, Black);
    addLabel("Label6", QStringLiteral("Mail:"), QRect(360, 1680, 855, 255), right,
             fonts::make(serif, 8.25, true), White, Black);
    QLabel* postal = addLabel("Label4", postalAddress(), QRect(1440, 1680, 1455, 855), left,
                              fonts::make(sans, 8.25), White, Black);
    postal->setWordWrap(true);
}
