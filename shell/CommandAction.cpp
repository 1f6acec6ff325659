#include "CommandAction.h"

#include <QAction>
#include <QWidget>

namespace keys {

QList<QKeySequence> newDatabase()
{
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)};
}
QList<QKeySequence> openDatabase()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_O)};
}
QList<QKeySequence> exit()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Q)};
}
QList<QKeySequence> add()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_N)};
}
QList<QKeySequence> deleteEntry()
{
    return {QKeySequence(Qt::Key_Delete)};
}
QList<QKeySequence> search()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_F)};
}
QList<QKeySequence> connect()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_U)};
}
QList<QKeySequence> refresh()
{
    return {QKeySequence(Qt::Key_F5)};
}
QList<QKeySequence> about()
{
    return {QKeySequence(Qt::Key_F1)};
}
QList<QKeySequence> nextTab()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)};
}
QList<QKeySequence> previousTab()
{
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::Key_PageUp)};
}

QList<QKeySequence> lock()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_L)};
}
QList<QKeySequence> copyUserName()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_B)};
}
QList<QKeySequence> copyPassword()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_C)};
}
QList<QKeySequence> undoDelete()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}
QList<QKeySequence> siteLogins()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_I)};
}
QList<QKeySequence> findLogin()
{
    return search();
}

} // namespace keys

namespace commands {

CommandAction::CommandAction(const QString& text, QObject* parent) : QAction(text, parent)
{
    // Connected before anyone else can connect the command itself.
    connect(this, &QAction::triggered, this, &CommandAction::begins);
}

QAction* addItem(QWidget* menu, const char* name, const QString& caption,
                 const QList<QKeySequence>& keys)
{
    auto* item = new CommandAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcuts(keys);
    menu->addAction(item);
    return item;
}

QAction* addKeysOnly(QWidget* window, const char* name, const QString& text,
                     const QList<QKeySequence>& keys)
{
    auto* action = new CommandAction(text, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    window->addAction(action);
    return action;
}

} // namespace commands
