#include "AboutWindow.h"

#include "Colours.h"
#include "CommandLine.h"
#include "Controls.h"
#include "Fonts.h"
#include "Resources.h"
#include "Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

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
    m_client = twips::rect(clientTwips.left(), clientTwips.top(), clientTwips.width(),
                           clientTwips.height());
    m_leastSize = m_client.size();
    setFixedSize(m_leastSize);
    setGeometry(m_client);
}

bool AboutWindow::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // A text that changed its size (a font, a text) asks for the layout to be run again; the
    // layout has placed the parts by then, and the window takes the size they need.
    if (event->type() == QEvent::LayoutRequest) {
        fitToLayout();
    }
    return handled;
}

void AboutWindow::fitToLayout()
{
    if (!layout()) {
        return;
    }
    const QSize size = layout()->sizeHint().expandedTo(m_leastSize);
    if (size != this->size()) {
        setFixedSize(size);
    }
    m_client.setSize(size);
}

void AboutWindow::showEvent(QShowEvent* event)
{
    fitToLayout();
    // Making the window topmost before its first showing changes its window flags, and Qt then
    // moves it back to where it was as a frame position: the window system would put the caption
    // bar, not the client area, at the place. Placing the client area again restores that; a
    // window ignores the geometry it already has, so it goes one pixel aside first.
    setGeometry(m_client.translated(1, 0));
    setGeometry(m_client);
    QDialog::showEvent(event);
}

QLabel* AboutWindow::makeLabel(const char* name, const QString& text, int heightTwips,
                               Qt::Alignment alignment, const QFont& font, const QColor& textColour,
                               const QColor& background)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    label->setFont(font);
    label->setMinimumHeight(twips::toPixels(heightTwips));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, textColour);
    if (background.isValid()) {
        colours.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(colours);
    return label;
}

QLabel* AboutWindow::makeVersionLabel(const QColor& textColour)
{
    return makeLabel("Version", QStringLiteral("Version %1").arg(platform::CommandLine::version()),
                     255, Qt::AlignHCenter | Qt::AlignTop, fonts::make(fonts::Sans, 8.25),
                     textColour);
}

AboutWindow* AboutWindow::createFull(QWidget* parent)
{
    auto* about = new AboutWindow(QRect(2730, 1605, 3375, 4950), parent);
    using twips::toPixels;

    auto* picture1 = new QLabel(about);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    controls::fill(picture1, DarkGrey);
    picture1->setPixmap(picture(QStringLiteral("aboutpicture"), QSize(194, 226)));
    picture1->setFixedSize(toPixels(2895), toPixels(3375));

    const QString& sans = fonts::Sans;
    QLabel* label3 = about->makeLabel("Label3", supportAddress(), 255, Qt::AlignCenter,
                                      fonts::make(sans, 9.75), White, Black);
    // The copyright line lies over the black background. The system's window-text colour
    // would be black on black in a light theme; it takes the window's own light grey text.
    QLabel* label2 =
        about->makeLabel("Label2", copyrightLine(), 255, Qt::AlignHCenter | Qt::AlignTop,
                         fonts::make(sans, 8.25), LightGrey);
    // The address keeps its own line breaks, a block of lines under the middle of the window.
    QLabel* label4 = about->makeLabel("Label4", postalAddress(), 855, Qt::AlignLeft | Qt::AlignTop,
                                      fonts::make(sans, 8.25), White, Black);

    // The picture at the top, in the middle, the support address 225 below it; the copyright
    // line and the address were drawn over one another, 105 below that, the line running off
    // the window: here the lines may come nearer the window's sides than the picture, the
    // address follows the copyright line, and the version the address, 105 apart.
    auto* column = new QVBoxLayout(about);
    column->setContentsMargins(toPixels(120), 0, toPixels(120), toPixels(135));
    column->setSpacing(toPixels(105));
    column->addWidget(picture1, 0, Qt::AlignHCenter);
    column->addSpacing(toPixels(225) - column->spacing());
    column->addWidget(label3);
    column->addWidget(label2);
    column->addWidget(label4, 0, Qt::AlignHCenter);
    column->addWidget(about->makeVersionLabel(LightGrey));
    column->addStretch();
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
