#include "MasterPasswordDialog.h"

#include "Colours.h"
#include "Controls.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace passwords {

namespace {

QLabel* rowLabel(QWidget* parent, const char* name, const QString& text)
{
    QLabel* label =
        controls::label(parent, name, text, {0, 0, 0, 0}, Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* maskedBox(QWidget* parent, const char* name, const QString& accessible)
{
    QLineEdit* box = controls::lineBox(parent, name, accessible, {0, 0, 0, 0});
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

MasterPasswordDialog::MasterPasswordDialog(Mode mode, const QString& file, QWidget* parent)
    : QDialog(parent), m_mode(mode)
{
    const bool changing = mode == Mode::Change;
    setObjectName(changing ? QStringLiteral("ChangeMasterPassword")
                           : QStringLiteral("MasterPassword"));
    setWindowTitle(changing ? QStringLiteral("Change Master Password")
                            : QStringLiteral("Master Password"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    colours::useFace(this);

    // No layout of this window is given in twips: it is laid out from its font's measures, so
    // that a larger font or scale grows the window rather than cutting its words.
    const QFontMetrics metrics(font());
    const int textWidth = metrics.averageCharWidth() * 64;
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(metrics.averageCharWidth() * 2);
    grid->setVerticalSpacing(metrics.lineSpacing() / 2);

    // Changing asks for a new password twice, as choosing does.
    const bool choosing = mode != Mode::Unlock;
    auto* intro = new QLabel(this);
    intro->setObjectName(QStringLiteral("Intro"));
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    intro->setFixedWidth(textWidth);
    // A long path is shortened in its middle; the whole of it is in the tool tip.
    const QString shown =
        metrics.elidedText(QFileInfo(file).absoluteFilePath(), Qt::ElideMiddle, textWidth);
    if (changing) {
        intro->setText(tr("%1\nType its master password, then the new one twice. The passwords "
                          "stay as they are sealed; only their key is locked anew.")
                           .arg(shown));
    } else if (choosing) {
        intro->setText(tr("%1\nhas no master password yet. Choose one: every password in the "
                          "file is sealed with it.")
                           .arg(shown));
    } else {
        intro->setText(tr("Type the master password that opens the passwords in\n%1").arg(shown));
    }
    intro->setToolTip(controls::plainToolTip(file));
    grid->addWidget(intro, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, metrics.lineSpacing() / 2);

    // Each caption's access key (Alt and the underlined letter) goes to its box.
    int row = 2;
    if (changing) {
        QLabel* currentLabel = rowLabel(this, "CurrentLabel", tr("C&urrent password"));
        m_current = maskedBox(this, "Current", tr("Current master password"));
        currentLabel->setBuddy(m_current);
        grid->addWidget(currentLabel, row, 0);
        grid->addWidget(m_current, row++, 1);
    }
    QLabel* passwordLabel =
        rowLabel(this, "PasswordLabel", changing ? tr("&New password") : tr("&Master password"));
    m_password =
        maskedBox(this, "Password", changing ? tr("New master password") : tr("Master password"));
    passwordLabel->setBuddy(m_password);
    grid->addWidget(passwordLabel, row, 0);
    grid->addWidget(m_password, row++, 1);
    if (choosing) {
        QLabel* repeatLabel = rowLabel(this, "RepeatLabel", tr("&Type it again"));
        m_repeat = maskedBox(this, "Repeat", tr("Master password again"));
        repeatLabel->setBuddy(m_repeat);
        grid->addWidget(repeatLabel, row, 0);
        grid->addWidget(m_repeat, row++, 1);
    }

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette warning = m_note->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_note->setPalette(warning);
    // Room for two lines of a note, so that the window keeps its size when one shows.
    m_note->setMinimumHeight(metrics.lineSpacing() * 2 + 2);
    grid->addWidget(m_note, row++, 1);

    m_ok = new QPushButton(tr("&OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setAutoDefault(false);
    const int buttonWidth =
        std::max(metrics.averageCharWidth() * 12,
                 std::max(m_ok->sizeHint().width(), m_cancel->sizeHint().width()));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setMinimumWidth(buttonWidth);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, row, 0, 1, 2);

    connect(m_ok, &QPushButton::clicked, this, &MasterPasswordDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &MasterPasswordDialog::reject);
    (m_current ? m_current : m_password)->setFocus();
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

void MasterPasswordDialog::setWrongCurrent(int attempt, int tries)
{
    tell(tr("The current master password is wrong; nothing was changed. Try again (try %1 of "
            "%2).")
             .arg(attempt)
             .arg(tries));
}

void MasterPasswordDialog::accept()
{
    if (m_current && m_current->text().isEmpty()) {
        tell(tr("Type the current master password."));
        m_current->setFocus();
        return;
    }
    if (m_password->text().isEmpty()) {
        tell(m_mode == Mode::Choose   ? tr("The master password must not be empty.")
             : m_mode == Mode::Change ? tr("Type the new master password.")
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

SecureBytes MasterPasswordDialog::takeCurrent()
{
    if (!m_current) {
        return SecureBytes();
    }
    SecureBytes typed = SecureBytes::fromUtf8(m_current->text());
    m_current->clear();
    return typed;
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
