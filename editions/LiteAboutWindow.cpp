#include "LiteAboutWindow.h"

#include "Resources.h"
#include "Twips.h"

#include <QLabel>

namespace {

QFont makeFont(const QString& family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font,
              Qt::Alignment alignment, const QString& colours)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(alignment | Qt::AlignTop);
    l->setStyleSheet(colours);
    return l;
}

} // namespace

LiteAboutWindow::LiteAboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutHW"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon([] {
        QIcon icon;
        for (const int side : {16, 32}) {
            icon.addPixmap(picture(QStringLiteral("about"), QSize(side, side)));
        }
        return icon;
    }());
    setFixedSize(twips::toPixels(4350), twips::toPixels(2760));
    move(twips::toPixels(2565), twips::toPixels(1605));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, QColor(192, 192, 192));
    setPalette(p);
    setFont(makeFont(QStringLiteral("MS Sans Serif"), 8.25, true));

    const QString whiteOnBlack = QStringLiteral("color: rgb(255,255,255); background: black;");
    const QFont sans = makeFont(QStringLiteral("MS Sans Serif"), 8.25, false);
    const QFont caption = makeFont(QStringLiteral("Times New Roman"), 8.25, true);

    twips::place(label(this, "Label1", QStringLiteral("Tanselby Drovemark Lite"),
                       makeFont(QStringLiteral("MS Sans Serif"), 13.5, true), Qt::AlignLeft,
                       whiteOnBlack),
                 240, 360, 3975, 375);
    twips::place(label(this, "Label2", QStringLiteral("Copyright \u00a9 Tanselby Software"), sans,
                       Qt::AlignHCenter,
                       QStringLiteral("color: rgb(255,255,255); background: transparent;")),
                 840, 840, 2655, 255);

    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setStyleSheet(QStringLiteral("background: rgb(128,128,128);"));
    line->setGeometry(twips::toPixels(720), twips::toPixels(1200),
                      twips::toPixels(3600) - twips::toPixels(720), 1);

    twips::place(label(this, "Label5", QStringLiteral("E-Mail:"), caption, Qt::AlignRight,
                       whiteOnBlack),
                 360, 1320, 855, 255);
    twips::place(label(this, "Label3", QStringLiteral("support@tanselby.example"),
                       makeFont(QStringLiteral("MS Sans Serif"), 9.75, false), Qt::AlignLeft,
                       whiteOnBlack),
                 1440, 1320, 2655, 255);
    twips::place(label(this, "Label6", QStringLiteral("Mail:"), caption, Qt::AlignRight,
                       whiteOnBlack),
                 360, 1680, 855, 255);
    QLabel* postal = label(this, "Label4",
                           QStringLiteral("Tanselby Software\n12 Harbour Row\nPortwick PW1 4AB"),
                           sans, Qt::AlignLeft, whiteOnBlack);
    twips::place(postal, 1440, 1680, 1455, 855);
}
