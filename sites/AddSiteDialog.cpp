#include "AddSiteDialog.h"

#include "Controls.h"
#include "Fonts.h"
#include "Resources.h"
#include "SiteTexts.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using twips::Place;

struct AddBoxLayout
{
    int windowLeft, windowTop, clientWidth, clientHeight;
    Place label1, text1, label2, text2, label3, text3, command1, command2, image1;
};

// The full edition's window is a fixed tool window. Its size is given as the window's outer
// size there; the frame here is the window manager's, so it is taken as the client area, which
// then holds every control with room to spare.
constexpr AddBoxLayout FullLayout{1155,
                                  2160,
                                  6750,
                                  2655,
                                  {240, 240, 615, 255},
                                  {960, 240, 4215, 375},
                                  {120, 960, 735, 255},
                                  {960, 840, 4215, 375},
                                  {0, 1440, 855, 375},
                                  {960, 1440, 4215, 975},
                                  {5400, 1080, 1215, 495},
                                  {5400, 1920, 1215, 495},
                                  {5760, 360, 480, 480}};

constexpr AddBoxLayout LiteLayout{1155,
                                  2160,
                                  6735,
                                  2490,
                                  {120, 120, 615, 255},
                                  {960, 120, 4215, 375},
                                  {0, 840, 735, 255},
                                  {960, 720, 4215, 375},
                                  {0, 1320, 855, 375},
                                  {960, 1320, 4215, 975},
                                  {5280, 960, 1215, 495},
                                  {5280, 1800, 1215, 495},
                                  {5640, 240, 480, 480}};

} // namespace

AddSiteDialog::AddSiteDialog(Edition edition, AddHandler onAdd, QWidget* parent)
    : QDialog(parent), m_edition(edition), m_onAdd(std::move(onAdd))
{
    const AddBoxLayout& layout = edition == Edition::Lite ? LiteLayout : FullLayout;
    setObjectName(QStringLiteral("AddBox"));
    setWindowTitle(sitetext::AddBoxCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    if (edition == Edition::Lite) {
        // An ordinary window that can be resized, minimized and maximized.
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        resize(twips::toPixels(layout.clientWidth), twips::toPixels(layout.clientHeight));
    } else {
        // A fixed tool window: small title bar, no minimize or maximize button.
        setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(twips::toPixels(layout.clientWidth), twips::toPixels(layout.clientHeight));
    }
    move(twips::toPixels(layout.windowLeft), twips::toPixels(layout.windowTop));
    // The layout was measured for this face and size; the program maps the face to a
    // metric-compatible one where it is not installed.
    setFont(fonts::plain());

    controls::label(this, "Label1", QStringLiteral("Name"), layout.label1);
    m_text1 = controls::lineBox(this, "Text1", tr("New site name"), layout.text1);
    controls::label(this, "Label2", QStringLiteral("Address"), layout.label2);
    m_text2 = controls::lineBox(this, "Text2", tr("New site address"), layout.text2);
    controls::label(this, "Label3", QStringLiteral("Description"), layout.label3);
    if (edition == Edition::Lite) {
        // One line only, so Enter in it runs Add.
        m_text3 = controls::lineBox(this, "Text3", tr("New site description"), layout.text3);
    } else {
        auto* text3 = new QPlainTextEdit(this);
        text3->setObjectName(QStringLiteral("Text3"));
        text3->setAccessibleName(tr("New site description"));
        text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text3->setTabChangesFocus(true);
        twips::place(text3, layout.text3);
        m_text3 = text3;
    }

    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("Command1"));
    m_add->setDefault(true);
    twips::place(m_add, layout.command1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setAutoDefault(false);
    twips::place(m_cancel, layout.command2);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    twips::place(image, layout.image1);
    // Registering the pictures twice does no harm; a program that forgot to still gets its icon.
    initResources();
    image->setPixmap(picture(QStringLiteral("addsite"), image->size()));

    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_onAdd) {
            m_onAdd(*this);
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}

QString AddSiteDialog::nameText() const
{
    return m_text1->text();
}
QString AddSiteDialog::addressText() const
{
    return m_text2->text();
}

QString AddSiteDialog::descriptionText() const
{
    if (auto* lines = qobject_cast<QPlainTextEdit*>(m_text3)) {
        return lines->toPlainText();
    }
    return static_cast<QLineEdit*>(m_text3)->text();
}

void AddSiteDialog::clearName()
{
    m_text1->clear();
}
