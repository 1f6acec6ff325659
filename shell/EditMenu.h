#pragma once

#include <functional>

class QMenu;
class QMenuBar;

// The Edit menu as both editions begin it: Add, Delete, Search and Connect to Internet Site,
// with their access keys and keys. Each edition adds its own items after these.
namespace editmenu {

// What the shared items run; each window hands in its own commands.
struct Commands
{
    std::function<void()> add;
    std::function<void()> deleteEntry;
    std::function<void()> search;
    std::function<void()> connectToSite;
};

// Adds the Edit menu to the bar with the shared items, each connected to its command, and
// returns the menu for the edition's own items.
QMenu* addTo(QMenuBar* bar, const Commands& commands);

} // namespace editmenu
