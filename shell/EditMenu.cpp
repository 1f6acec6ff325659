#include "EditMenu.h"

#include "CommandAction.h"

#include <QMenu>
#include <QMenuBar>

namespace editmenu {

QMenu* addTo(QMenuBar* bar, const Commands& commands)
{
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    const auto item = [edit](const char* name, const QString& caption,
                             const QList<QKeySequence>& keys, const std::function<void()>& run) {
        QAction* action = commands::addItem(edit, name, caption, keys);
        QObject::connect(action, &QAction::triggered, action, [run] { run(); });
    };
    item("add", QStringLiteral("&Add"), keys::add(), commands.add);
    item("Delete", QStringLiteral("&Delete"), keys::deleteEntry(), commands.deleteEntry);
    item("search", QStringLiteral("&Search"), keys::search(), commands.search);
    item("Connect", QStringLiteral("&Connect to Internet Site"), keys::connect(),
         commands.connectToSite);
    return edit;
}

} // namespace editmenu
