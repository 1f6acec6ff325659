#include "AddSiteDialog.h"

#include "Colours.h"
#include "Controls.h"
#include "Fonts.h"
#include "Resources.h"
#include "SiteTexts.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

AddSiteDialog::AddSiteDialog(const Layout& layout, AddHandler onAdd, QWidget* parent)
    : QDialog(parent), m_edition(layout.edition), m_onAdd(std::move(onAdd))
{
    setObjectName(QStringLiteral("AddBox"));
    setWindowTitle(sitetext::AddBoxCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    if (layout.ordinaryWindow) {
        // An ordinary window that can be resized, minimized and maximized.
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        resize(twips::toPixels(layout.clientWidth), twips::toPixels(layout.clientHeight));
        // Never smaller than its layout, or Add and Cancel would be cut off; a larger window
        // keeps the controls together in its middle (resizeEvent).
        setMinimumSize(size());
        m_centred = true;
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
    colours::useFace(this);

    // Each caption's access key (Alt and the underlined letter) goes to its box.
    QLabel* label1 = controls::label(this, "Label1", QStringLiteral("&Name"), layout.label1);
    m_nameBox = controls::lineBox(this, "Text1", tr("New site name"), layout.text1);
    label1->setBuddy(m_nameBox);
    QLabel* label2 = controls::label(this, "Label2", QStringLiteral("A&ddress"), layout.label2);
    m_addressBox = controls::lineBox(this, "Text2", tr("New site address"), layout.text2);
    label2->setBuddy(m_addressBox);
    QLabel* label3 = controls::label(this, "Label3", QStringLiteral("De&scription"), layout.label3);
    if (layout.oneLineDescription) {
        // One line only, so Enter in it runs Add.
        m_descriptionBox =
            controls::lineBox(this, "Text3", tr("New site description"), layout.text3);
    } else {
        auto* text3 = new QPlainTextEdit(this);
        text3->setObjectName(QStringLiteral("Text3"));
        text3->setAccessibleName(tr("New site description"));
        text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text3->setTabChangesFocus(true);
        twips::place(text3, layout.text3);
        m_descriptionBox = text3;
    }
    label3->setBuddy(m_descriptionBox);

    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_add->setObjectName(QStringLiteral("Command1"));
    m_add->setDefault(true);
    twips::place(m_add, layout.command1);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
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

    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        m_laidOut.append({child, child->pos()});
    }
}

void AddSiteDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_centred) {
        return;
    }
    const QSize room = size() - minimumSize();
    const QPoint offset(std::max(0, room.width() / 2), std::max(0, room.height() / 2));
    for (const auto& [child, place] : m_laidOut) {
        child->move(place + offset);
    }
}

QString AddSiteDialog::nameText() const
{
    return m_nameBox->text();
}
QString AddSiteDialog::addressText() const
{
    return m_addressBox->text();
}

QString AddSiteDialog::descriptionText() const
{
    if (auto* lines = qobject_cast<QPlainTextEdit*>(m_descriptionBox)) {
        return lines->toPlainText();
    }
    return static_cast<QLineEdit*>(m_descriptionBox)->text();
}

void AddSiteDialog::clearName()
{
    m_nameBox->clear();
}
