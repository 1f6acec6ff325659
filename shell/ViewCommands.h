#pragma once

class AboutWindow;
class QAction;
class QWidget;

namespace platform {
class Desktop;
}

// The View menu's commands and the About command. Their state lives only in the check marks of
// the menu items; nothing is saved.
namespace view {

// The full edition's main window as Toolbar and Shrink/Max View see it.
struct MainView
{
    QWidget* window = nullptr;     // Main: only its height changes
    QWidget* toolbar = nullptr;    // Picture7
    QWidget* tabs = nullptr;       // SSTab1: moved only to left 0
    QAction* mnuToolbar = nullptr; // checked: the toolbar is shown
    QAction* mnuShrink = nullptr;  // checked: the shrunk view
};

// Toolbar: hides or shows the toolbar strip, sets the window height for the view and reverses
// the check mark of mnuToolbar.
void toggleToolbar(const MainView& main);
// Shrink/Max View: cuts the window down to its top part or gives it its full height back, and
// reverses the check mark of mnuShrink. The shrink hides nothing; the height cuts it off.
void shrinkMaxView(const MainView& main);

// Always on Top: puts the window above all others when mnuTop is unchecked, ends that when it
// is checked, then reverses the check mark. Windows already open keep their state.
void alwaysOnTop(platform::Desktop& desktop, QWidget* window, QAction* mnuTop);

// Shows the About window modal; it destroys itself when closed. When topmost is true (the
// Help menu's About while Always on Top is checked) it is made topmost first.
void showAbout(platform::Desktop& desktop, AboutWindow* about, bool topmost);

} // namespace view
