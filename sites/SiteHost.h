#pragma once

#include <QString>

class QWidget;

namespace platform {
class Desktop;
}

// The main window's tabs, in their order on the tab control.
enum class Tab { Sites = 0, Passwords = 1 };

// What the site commands need of the main window they work in.
class SiteHost
{
public:
    virtual ~SiteHost() = default;
    virtual platform::Desktop& desktop() = 0;
    // The main window, parent of the site dialogs and message boxes.
    virtual QWidget* window() = 0;
    // The caption names the site: "<title> - " followed by the name.
    virtual void setSiteCaption(const QString& name) = 0;
    // The tab shown.
    virtual Tab currentTab() const = 0;
    virtual void showTab(Tab tab) = 0;
    // Whether Always on Top is checked, for dialogs made topmost when they are created.
    virtual bool alwaysOnTop() const = 0;
    // The program's folder: the current directory at start-up, where the empty template lies.
    virtual QString appDir() const = 0;
    // Tells what a command did, where the window has a status line; a window without one
    // shows nothing.
    virtual void showStatus(const QString& text) { (void)text; }
};
