#pragma once

#include "Sqlite.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace exchange {

// A site as the table holds it.
struct SiteRecord
{
    store::Value name;
    store::Value address;
    store::Value description;
};

// A bookmark file made from sites, and what of them it holds.
struct WrittenBookmarks
{
    QByteArray html;
    qint64 written = 0;
    // Sites left out: a link without an address is one browsers drop or refuse.
    qint64 withoutAddress = 0;

    // "1 site without an address was not written." or empty when every site was written.
    QString leftOutLine() const;
};

// The bookmark file browsers write and import, in UTF-8: one list, a DT link per site that has
// an address, with the name as its title, and the description as its DD. Every text is escaped.
WrittenBookmarks writeBookmarks(const std::vector<SiteRecord>& sites);

// Text made safe inside an element or a quoted attribute value.
QString escapeHtml(const QString& text);

} // namespace exchange
