#pragma once

#include "BookmarkReader.h"
#include "BookmarkWriter.h"
#include "ImportReport.h"

#include <vector>

namespace store {
class Database;
}

namespace exchange {

// Adds bookmarks to the site table in one transaction: Name from the title (the address when
// the title is empty), Address, Description. A name already in the table, letter case
// ignored as the store compares names, is skipped, as is a second bookmark of the same title
// in the same folder; bookmarks of the same title in different folders are all kept, each
// named by as many of its innermost folders as tell them apart ("Reading/News",
// "Work/News"). Links without an address, with control characters in it, to a script or to a
// browser's own query are skipped. A cancel from progress rolls everything back. Throws StoreError
// or ExchangeError (the table is then unchanged).
ImportReport importBookmarks(store::Database& database, const std::vector<Bookmark>& bookmarks,
                             const Progress& progress = {});

// The sites of the table in its natural order.
std::vector<SiteRecord> readSites(store::Database& database);

} // namespace exchange
