#include "AddPasswordDialog.h"

#include "Colours.h"
#include "Controls.h"
#include "PasswordGenerator.h"
#include "RevealToggle.h"
#include "Twips.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace passwords {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, const twips::Place& place)
{
    QLabel* label = controls::label(parent, name, text, place);
    // Where the font here is wider than the one the layout was made for, the label grows to
    // the left, keeping its right edge by the box, rather than losing its first letters.
    const int wanted = label->sizeHint().width();
    if (wanted > label->width()) {
        const int right = label->geometry().right();
        label->setGeometry(std::max(0, right + 1 - wanted), label->y(), std::min(wanted, right + 1),
                           label->height());
    }
    return label;
}

} // namespace

AddPasswordDialog::AddPasswordDialog(AddHandler onAdd, QWidget* parent)
    : QDialog(parent), m_onAdd(std::move(onAdd))
{
    setObjectName(QStringLiteral("AddPass"));
    setWindowTitle(QStringLiteral("Add Password"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed tool window: small title bar, no minimize or maximize button, no task bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The size is given as the window's outer size; the frame here is the window manager's, so
    // it is taken as the client area, which then holds every control with room to spare.
    setFixedSize(twips::toPixels(4380), twips::toPixels(2895));
    // A window of its own takes no font from the main window by itself; it shows the main
    // window's font, which its layout was made for.
    if (parent) {
        setFont(parent->font());
    }
    move(twips::toPixels(2250), twips::toPixels(3015));
    colours::useFace(this);

    // Each caption's access key (Alt and the underlined letter) goes to its box.
    QLabel* label1 = label(this, "Label1", QStringLiteral("&Site"), {240, 360, 735, 255});
    m_siteBox = controls::lineBox(this, "Text1", tr("New log-in site"), {1200, 240, 2895, 375});
    label1->setBuddy(m_siteBox);
    QLabel* label2 = label(this, "Label2", QStringLiteral("&User Name"), {120, 1080, 855, 255});
    m_userBox =
        controls::lineBox(this, "Text2", tr("New log-in user name"), {1200, 960, 2895, 375});
    label2->setBuddy(m_userBox);
    QLabel* label3 = label(this, "Label3", QStringLiteral("&Password"), {120, 1800, 855, 255});
    m_passwordBox =
        controls::lineBox(this, "Text3", tr("New log-in password"), {1200, 1680, 2895, 375});
    label3->setBuddy(m_passwordBox);
    m_reveal = new RevealToggle(m_passwordBox);

    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_add->setObjectName(QStringLiteral("Command1"));
    m_add->setDefault(true);
    twips::place(m_add, 1200, 2280, 1215, 495);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->setAutoDefault(false);
    twips::place(m_cancel, 2880, 2280, 1215, 495);

    // Under the labels, clear of the two buttons the dialog has always had.
    m_generate = new QPushButton(tr("&Generate"), this);
    m_generate->setObjectName(QStringLiteral("Generate"));
    m_generate->setAutoDefault(false);
    m_generate->setToolTip(tr("Fill the Password box with %1 random letters, digits and symbols")
                               .arg(PasswordGenerator::Length));
    twips::place(m_generate, 120, 2280, 975, 495);
    connect(m_generate, &QPushButton::clicked, this, &AddPasswordDialog::generate);
    m_passwordBox->installEventFilter(this);

    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_onAdd) {
            m_onAdd(*this);
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}

void AddPasswordDialog::generate()
{
    m_passwordBox->setText(PasswordGenerator::generate());
    // Shown until the box is left, so that it can be read or copied down first.
    m_reveal->setRevealed(true);
    m_revealedByGenerate = true;
    m_passwordBox->setFocus(Qt::OtherFocusReason);
    m_passwordBox->selectAll();
}

bool AddPasswordDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A context menu opened on the box does not leave it.
    if (watched == m_passwordBox && event->type() == QEvent::FocusOut && m_revealedByGenerate &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        m_revealedByGenerate = false;
        m_reveal->setRevealed(false);
    }
    return QDialog::eventFilter(watched, event);
}

QString AddPasswordDialog::siteText() const
{
    return m_siteBox->text();
}
QString AddPasswordDialog::userText() const
{
    return m_userBox->text();
}
QString AddPasswordDialog::passwordText() const
{
    return m_passwordBox->text();
}
void AddPasswordDialog::clearSite()
{
    m_siteBox->clear();
}

} // namespace passwords
