#pragma once

#include <QWidget>

// The splash window Startup, shown while start-up opens the databases: a frameless grey window
// with one picture panel, 60 twips larger than the window each way so that its right and bottom
// edges are cut off. Both editions show it.
class StartupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StartupWindow(QWidget* parent = nullptr);
};
