#pragma once

#include <QWidget>

// The splash window shown while start-up opens the databases.
class StartupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StartupWindow(QWidget* parent = nullptr);
};
