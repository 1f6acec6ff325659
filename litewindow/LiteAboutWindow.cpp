#include "LiteAboutWindow.h"

#include "Colours.h"
#include "Controls.h"
#include "Fonts.h"
#include "Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace colours;
using twips::toPixels;

} // namespace

LiteAboutWindow::LiteAboutWindow(QWidget* parent)
    : AboutWindow(QRect(2565, 1605, 4350, 2760), parent)
{
    const QString& sans = fonts::Sans;
    const QString& serif = fonts::Serif;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;

    QLabel* label1 = makeLabel("Label1", QStringLiteral("Tanselby Drovemark Lite"), 375, left,
                               fonts::make(sans, 13.5, true), White, Black);
    QLabel* label2 = makeLabel("Label2", copyrightLine(), 255, Qt::AlignHCenter | Qt::AlignTop,
                               fonts::make(sans, 8.25), White);

    // A straight grey line, one pixel high, drawn from 720 to 3600 across the window.
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("Line1"));
    controls::fill(line, Grey);
    line->setFixedHeight(1);

    // The captions right-aligned in a column of their own, drawn from 360 and 855 wide, the
    // texts they name from 1440.
    auto* lines = new QGridLayout;
    lines->setContentsMargins(toPixels(360 - 240), 0, 0, 0);
    lines->setHorizontalSpacing(toPixels(1440 - 360 - 855));
    lines->setVerticalSpacing(toPixels(105));
    lines->setColumnMinimumWidth(0, toPixels(855));
    lines->addWidget(makeLabel("Label5", QStringLiteral("E-Mail:"), 255, right,
                               fonts::make(serif, 8.25, true), White, Black),
                     0, 0);
    lines->addWidget(
        makeLabel("Label3", supportAddress(), 255, left, fonts::make(sans, 9.75), White, Black), 0,
        1);
    lines->addWidget(makeLabel("Label6", QStringLiteral("Mail:"), 255, right,
                               fonts::make(serif, 8.25, true), White, Black),
                     1, 0);
    // The address keeps its own line breaks.
    lines->addWidget(
        makeLabel("Label4", postalAddress(), 855, left, fonts::make(sans, 8.25), White, Black), 1,
        1);
    lines->setColumnStretch(1, 1);

    // Drawn from 240 at the left and 360 at the top, each line 105 below the one before; the
    // version, which was not drawn, follows the address.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(toPixels(240), toPixels(360), toPixels(135), toPixels(225));
    column->setSpacing(toPixels(105));
    column->addWidget(label1);
    column->addWidget(label2);
    auto* rule = new QHBoxLayout;
    rule->setContentsMargins(toPixels(720 - 240), 0, toPixels(4350 - 3600 - 135), 0);
    rule->addWidget(line);
    column->addLayout(rule);
    column->addLayout(lines);
    column->addWidget(makeVersionLabel(White));
    column->addStretch();
}
