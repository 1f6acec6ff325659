#include "RevealToggle.h"

#include "Resources.h"

#include <QAction>
#include <QLineEdit>
#include <QShortcut>

namespace passwords {

namespace {

QIcon eyeIcon(const char* name)
{
    QIcon icon;
    for (const int side : {16, 32}) {
        icon.addPixmap(picture(QString::fromLatin1(name), QSize(side, side)));
    }
    return icon;
}

} // namespace

RevealToggle::RevealToggle(QLineEdit* box) : QObject(box), m_box(box)
{
    // Registering the pictures twice does no harm; a program that forgot to still gets its eye.
    initResources();
    m_action = new QAction(this);
    m_action->setObjectName(QStringLiteral("Reveal"));
    m_box->addAction(m_action, QLineEdit::TrailingPosition);
    connect(m_action, &QAction::triggered, this, &RevealToggle::toggle);
    auto* keys = new QShortcut(shortcut(), m_box, this, &RevealToggle::toggle, Qt::WidgetShortcut);
    keys->setObjectName(QStringLiteral("RevealShortcut"));
    m_box->setAccessibleDescription(tr("Masked. %1 shows or hides the password.")
                                        .arg(shortcut().toString(QKeySequence::NativeText)));
    showState();
}

void RevealToggle::setRevealed(bool revealed)
{
    if (revealed == m_revealed) {
        return;
    }
    m_revealed = revealed;
    showState();
}

void RevealToggle::showState()
{
    m_box->setEchoMode(m_revealed ? QLineEdit::Normal : QLineEdit::Password);
    // The eye shows what a press does: open to show the password, struck through to mask it.
    m_action->setIcon(eyeIcon(m_revealed ? "eye-off.svg" : "eye.svg"));
    const QString text = m_revealed ? tr("Hide password") : tr("Show password");
    m_action->setText(text);
    m_action->setToolTip(
        QStringLiteral("%1 (%2)").arg(text, shortcut().toString(QKeySequence::NativeText)));
}

} // namespace passwords
