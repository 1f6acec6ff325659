#include "AboutWindow.h"

#include "Colours.h"
#include "Controls.h"
#include "Fonts.h"
#include "Resources.h"
#include "Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>

namespace {

using namespace colours;

QIcon aboutIcon()
{
    QIcon icon;
    for (const int side : {16, 32}) {
        icon.addPixmap(picture(QStringLiteral("about"), QSize(side, side)));
    }
    return icon;
}

} // namespace

AboutWindow::AboutWindow(const QRect& clientTwips, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutHW"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(aboutIcon());
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(fonts::windowDefault());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Black);
    colours.setColor(QPalette::WindowText, LightGrey);
    setPalette(colours);
    setAutoFillBackground(true);
    const QRect client = twips::rect(clientTwips.left(), clientTwips.top(), clientTwips.width(),
                                     clientTwips.height());
    m_client = client;
    setFixedSize(client.size());
    setGeometry(client);
}

void AboutWindow::showEvent(QShowEvent* event)
{
    // Making the window topmost before its first showing changes its window flags, and Qt then
    // moves it back to where it was as a frame position: the window system would put the caption
    // bar, not the client area, at the place. Placing the client area again restores that; a
    // window ignores the geometry it already has, so it goes one pixel aside first.
    setGeometry(m_client.translated(1, 0));
    setGeometry(m_client);
    QDialog::showEvent(event);
}

QLabel* AboutWindow::addLabel(const char* name, const QString& text, const QRect& twipsRect,
                              Qt::Alignment alignment, const QFont& font, const QColor& textColour,
                              const QColor& background)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, textColour);
    if (background.isValid()) {
        colours.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(colours);
    twips::place(label, twipsRect.left(), twipsRect.top(), twipsRect.width(), twipsRect.height());
    return label;
}

AboutWindow* AboutWindow::createFull(QWidget* parent)
{
    auto* about = new AboutWindow(QRect(2730, 1605, 3375, 4950), parent);

    auto* picture1 = new QLabel(about);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    controls::fill(picture1, DarkGrey);
    picture1->setPixmap(picture(QStringLiteral("aboutpicture"), QSize(194, 226)));
    twips::place(picture1, 240, 0, 2895, 3375);

    const QString& sans = fonts::Sans;
    about->addLabel("Label3", supportAddress(), QRect(240, 3600, 3015, 255), Qt::AlignCenter,
                    fonts::make(sans, 9.75), White, Black);
    // The copyright line lies over the black background, and its right part runs off the
    // window. The system's window-text colour would be black on black in a light theme; it
    // takes the window's own light grey text.
    about->addLabel("Label2", copyrightLine(), QRect(720, 3960, 3615, 255),
                    Qt::AlignHCenter | Qt::AlignTop, fonts::make(sans, 8.25), LightGrey);
    QLabel* label4 =
        about->addLabel("Label4", postalAddress(), QRect(960, 3960, 1455, 855),
                        Qt::AlignLeft | Qt::AlignTop, fonts::make(sans, 8.25), White, Black);
    label4->setWordWrap(true);
    return about;
}

QString AboutWindow::supportAddress()
{
    return QStringLiteral("support@tanselby.example");
}

QString AboutWindow::copyrightLine()
{
    return QStringLiteral("Copyright \u00a9 1998 Tanselby Software Ltd.");
}

QString AboutWindow::postalAddress()
{
    return QStringLiteral("Tanselby Software\n4 Weir Street\nCalderbridge\nCB7 2QD");
}
