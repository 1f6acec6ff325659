#pragma once

#include <QString>

class QWidget;

namespace platform {
class Desktop;
}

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
    // The tab shown: 0 Internet Sites, 1 Passwords.
    virtual int currentTab() const = 0;
    virtual void showTab(int tab) = 0;
    // Whether Always on Top is checked, for dialogs made topmost when they are created.
    virtual bool alwaysOnTop() const = 0;
    // The program's folder: the current directory at start-up, where the empty template lies.
    virtual QString appDir() const = 0;
};
