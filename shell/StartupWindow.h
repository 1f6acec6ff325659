#pragma once

#include <QWidget>

// The splash window Startup, shown while start-up opens the databases: a frameless grey window
// with one picture panel, 60 twips larger than the window each way so that its right and bottom
// edges are cut off. Both editions show it. It steps aside while a window asks something of
// the user (the master password, a message): window managers keep a splash window above the
// others, where it would hide that window, and the picture says nothing while the program
// waits for the user.
class StartupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StartupWindow(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    bool m_steppedAside = false;
};
