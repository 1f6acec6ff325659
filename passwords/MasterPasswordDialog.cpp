#include "MasterPasswordDialog.h"
#include "Colours.h"

#include "Controls.h"
#include "Twips.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace passwords {

namespace {

constexpr int ClientWidth = 5520;
constexpr int BoxLeft = 1920;
constexpr int BoxWidth = 3360;
constexpr int RowHeight = 375;

QLabel* rowLabel(QWidget* parent, const char* name, const QString& text, int top)
{
    return controls::label(parent, name, text, {120, top, BoxLeft - 240, RowHeight},
                           Qt::AlignRight | Qt::AlignVCenter);
}

QLineEdit* maskedBox(QWidget* parent, const char* name, const QString& accessible, int top)
{
    QLineEdit* box =
        controls::lineBox(parent, name, accessible, {BoxLeft, top, BoxWidth, RowHeight});
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

MasterPasswordDialog::MasterPasswordDialog(Mode mode, const QString& file, QWidget* parent)
    : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("MasterPassword"));
    setWindowTitle(QStringLiteral("Master Password"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    colours::useFace(this);

    const bool choosing = mode == Mode::Choose;
    auto* intro = new QLabel(this);
    intro->setObjectName(QStringLiteral("Intro"));
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for the path and what choosing means, or for the one line of unlocking.
    const int introHeight = choosing ? 855 : 495;
    twips::place(intro, 120, 120, ClientWidth - 240, introHeight);
    // A long path is shortened in its middle; the whole of it is in the tool tip.
    const QString shown = QFontMetrics(intro->font())
                              .elidedText(QFileInfo(file).absoluteFilePath(), Qt::ElideMiddle,
                                          twips::toPixels(ClientWidth - 240));
    intro->setText(choosing
                       ? tr("%1\nhas no master password yet. Choose one: every password "
                            "in the file is sealed with it.")
                             .arg(shown)
                       : tr("Type the master password that opens the passwords in\n%1").arg(shown));
    intro->setToolTip(controls::plainToolTip(file));

    int top = introHeight + 225;
    // Each caption's access key (Alt and the underlined letter) goes to its box.
    QLabel* passwordLabel = rowLabel(this, "PasswordLabel", tr("&Master password"), top);
    m_password = maskedBox(this, "Password", tr("Master password"), top);
    passwordLabel->setBuddy(m_password);
    if (choosing) {
        top += 480;
        QLabel* repeatLabel = rowLabel(this, "RepeatLabel", tr("&Type it again"), top);
        m_repeat = maskedBox(this, "Repeat", tr("Master password again"), top);
        repeatLabel->setBuddy(m_repeat);
    }
    top += 480;
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    QPalette warning = m_note->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_note->setPalette(warning);
    twips::place(m_note, BoxLeft, top, BoxWidth, 435);
    top += 555;

    m_ok = new QPushButton(tr("&OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    twips::place(m_ok, ClientWidth - 2640, top, 1215, 420);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setAutoDefault(false);
    twips::place(m_cancel, ClientWidth - 1335, top, 1215, 420);
    setFixedSize(twips::toPixels(ClientWidth), twips::toPixels(top + 540));

    connect(m_ok, &QPushButton::clicked, this, &MasterPasswordDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &MasterPasswordDialog::reject);
    m_password->setFocus();
}

void MasterPasswordDialog::setAttempt(int attempt, int tries, bool previousWrong)
{
    if (previousWrong) {
        tell(
            tr("That master password is wrong. Try again (try %1 of %2).").arg(attempt).arg(tries));
    }
}

void MasterPasswordDialog::tell(const QString& text)
{
    m_note->setText(text);
}

void MasterPasswordDialog::accept()
{
    if (m_password->text().isEmpty()) {
        tell(m_mode == Mode::Choose ? tr("The master password must not be empty.")
                                    : tr("Type the master password."));
        m_password->setFocus();
        return;
    }
    if (m_repeat) {
        const SecureBytes first = SecureBytes::fromUtf8(m_password->text());
        const SecureBytes second = SecureBytes::fromUtf8(m_repeat->text());
        if (!first.equals(second)) {
            tell(tr("The two entries are not the same. Type the master password twice."));
            m_repeat->clear();
            m_repeat->setFocus();
            return;
        }
    }
    QDialog::accept();
}

SecureBytes MasterPasswordDialog::takePassword()
{
    SecureBytes typed = SecureBytes::fromUtf8(m_password->text());
    m_password->clear();
    if (m_repeat) {
        m_repeat->clear();
    }
    return typed;
}

} // namespace passwords
