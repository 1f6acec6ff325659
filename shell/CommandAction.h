#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>

class QMenu;
class QWidget;

// The keys of the commands, the same in both editions. A command's menu item, its toolbar
// button and its keys share one action, so each runs it the one way. New commands take keys
// that no list here holds.
namespace keys {
QList<QKeySequence> newDatabase();
QList<QKeySequence> openDatabase();
QList<QKeySequence> exit();
QList<QKeySequence> add();
// Delete belongs to a text box while one has the focus: the box takes the key for itself.
QList<QKeySequence> deleteEntry();
QList<QKeySequence> search();
QList<QKeySequence> connect();
QList<QKeySequence> refresh();
QList<QKeySequence> about();
QList<QKeySequence> nextTab();
QList<QKeySequence> previousTab();
// The log-in commands of the full edition.
QList<QKeySequence> lock();
QList<QKeySequence> copyUserName();
// Copy belongs to a text box while text is selected in it: the box copies that.
QList<QKeySequence> copyPassword();
// Undo belongs to a text box with the focus while it has typing of its own to undo.
QList<QKeySequence> undoDelete();
QList<QKeySequence> siteLogins();
// Search's keys, held by Find Log-in instead while the Passwords tab is shown: the window gives
// them to one of the two at a time.
QList<QKeySequence> findLogin();
} // namespace keys

namespace commands {

// The action of a command. Triggered, it says first that a command begins, before the command
// runs: a window forgets there what the command before told the user.
class CommandAction : public QAction
{
    Q_OBJECT

public:
    CommandAction(const QString& text, QObject* parent);

signals:
    void begins();
};

// Adds a command to a menu (or to a menu bar's own items through its QMenuBar): its action
// named for the tests, its caption with the access key and its keys, which the menu shows
// beside the caption. The keys work anywhere in the menu's window.
QAction* addItem(QWidget* menu, const char* name, const QString& caption,
                 const QList<QKeySequence>& keys = {});

// A command that only keys run, such as moving between the tabs: the action lives on the window.
QAction* addKeysOnly(QWidget* window, const char* name, const QString& text,
                     const QList<QKeySequence>& keys);

} // namespace commands
