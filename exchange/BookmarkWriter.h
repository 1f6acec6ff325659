#pragma once

#include "Sqlite.h"

#include <QByteArray>
#include <vector>

namespace exchange {

// A site as the table holds it.
struct SiteRecord
{
    store::Value name;
    store::Value address;
    store::Value description;
};

// The bookmark file browsers write and import, in UTF-8: one list, a DT link per site with the
// name as its title, and the description as its DD. Every text is escaped.
QByteArray writeBookmarks(const std::vector<SiteRecord>& sites);

// Text made safe inside an element or a quoted attribute value.
QString escapeHtml(const QString& text);

} // namespace exchange
