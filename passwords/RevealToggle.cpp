#include "RevealToggle.h"

#include "Resources.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <sodium.h>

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
    m_box->installEventFilter(this);
    // A box that shows its text offers what is selected in it to the X selection at each mouse
    // release and each key, where any program may read it, unmarked and never cleared. The
    // offer is taken back at once, before the event loop turns again and so before a request
    // of another program for it is answered: those are refused, and the box offers nothing.
    connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this,
            &RevealToggle::keepOutOfSelection);
    showState();
}

void RevealToggle::keepOutOfSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!m_revealed || !m_box->hasSelectedText() || !clipboard->ownsSelection()) {
        return;
    }
    QString offered = clipboard->text(QClipboard::Selection);
    QString selected = m_box->selectedText();
    const bool ours = offered == selected;
    for (QString* copy : {&offered, &selected}) {
        sodium_memzero(copy->data(), std::size_t(copy->size()) * sizeof(QChar));
    }
    if (ours) {
        clipboard->clear(QClipboard::Selection);
    }
}

bool RevealToggle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box || !m_copier || !m_revealed) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool copy = key->matches(QKeySequence::Copy);
        const bool cut = key->matches(QKeySequence::Cut);
        if ((copy || cut) && m_box->hasSelectedText()) {
            copySelection(cut);
            return true;
        }
    } else if (event->type() == QEvent::ContextMenu) {
        // The box's own menu, with its Copy and Cut sent the same way.
        // The menu is the box's child: gone with it, should the box go while the menu is open.
        QPointer<QMenu> menu = m_box->createStandardContextMenu();
        for (QAction* item : menu->actions()) {
            // The items carry no names; their captions are the box's own, translated alike.
            const QString caption = item->text().section(QLatin1Char('\t'), 0, 0);
            const bool cut = caption == QLineEdit::tr("Cu&t");
            if (cut || caption == QLineEdit::tr("&Copy")) {
                disconnect(item, &QAction::triggered, nullptr, nullptr);
                connect(item, &QAction::triggered, this, [this, cut] { copySelection(cut); });
            }
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        delete menu;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void RevealToggle::copySelection(bool cut)
{
    if (!m_box->hasSelectedText()) {
        return;
    }
    m_copier(m_box->selectedText());
    if (cut && !m_box->isReadOnly()) {
        m_box->del();
    }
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
