#pragma once

#include "Merge.h"

#include <QObject>
#include <functional>
#include <optional>

class SiteHost;

namespace store {
class RecordNavigator;
}

// Merge Database... of the File menu, in both editions: a copy of a data file chosen in the
// file dialog merged into the open one, and what each side did shown in the report window. A
// copy of a site file goes into the site file of Data1; the full edition hands a copy of a
// password file to its password list.
class MergeCommand : public QObject
{
public:
    // Merges a copy of a password file into the open one and gives the report; nullopt when
    // nothing was merged (the user cancelled, or was told why).
    using MergeLogins = std::function<std::optional<store::MergeReport>(const QString& copy)>;

    // reload shows the sites again once a merge has changed them. Without mergeLogins (the
    // Lite edition) a password file is refused.
    MergeCommand(SiteHost& host, store::RecordNavigator& sitesNavigator,
                 std::function<void()> reload, MergeLogins mergeLogins = {},
                 QObject* parent = nullptr);

    void mergeDatabase();

    static QString sameFileText();
    static QString neitherText();
    static QString loginsRefusedText();

private:
    std::optional<store::MergeReport> mergeSites(const QString& copy);

    SiteHost& m_host;
    store::RecordNavigator& m_sitesNavigator;
    std::function<void()> m_reload;
    MergeLogins m_mergeLogins;
};
