#pragma once

#include <QObject>

class LiteWindow;

// The commands the Lite edition runs in its own way. They work on the site navigator Data1
// alone, as there is no name list and there are no site boxes, and keep the caption by the
// caption rule; SuspendSync holds the caption still while they walk or reload the sites.
class LiteCommands : public QObject
{
    Q_OBJECT

public:
    explicit LiteCommands(LiteWindow& main, QObject* parent = nullptr);
    ~LiteCommands() override;

    // Add: the Add Site dialog, modeless, always.
    void showAddBox();
    // Search: the search dialog, modeless, created once and only hidden afterwards.
    void showSearch();
    void deleteSite();
    void openDatabase();
    void connectToSite();
    void setupBrowser();

private:
    LiteWindow& m_main;
};
