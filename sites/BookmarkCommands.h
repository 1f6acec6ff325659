#pragma once

#include <QObject>
#include <functional>

class SiteHost;

namespace store {
class RecordNavigator;
}

// Import Bookmarks and Export Bookmarks of the File menu, in both editions: a browser's
// bookmark file into the site table of Data1 in one transaction, and the table out to one.
class BookmarkCommands : public QObject
{
public:
    // reload shows the table again once an import has added to it: the navigator and whatever
    // the edition shows of the sites.
    BookmarkCommands(SiteHost& host, store::RecordNavigator& sitesNavigator,
                     std::function<void()> reload, QObject* parent = nullptr);

    void importBookmarks();
    void exportBookmarks();

private:
    SiteHost& m_host;
    store::RecordNavigator& m_sitesNavigator;
    std::function<void()> m_reload;
};
