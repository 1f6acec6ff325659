#pragma once

#include "BookmarkReader.h"
#include "BookmarkWriter.h"
#include "ImportReport.h"

namespace store {
class Database;
}

namespace exchange {

// Adds bookmarks to the site table in one transaction: Name from the title (the address when
// the title is empty), Address, Description. Bookmarks of the same title in different folders
// are all kept, each named by as many of its innermost folders as tell them apart
// ("Reading/News", "Work/News"); a name longer than 255 characters is shortened with "…". A
// second bookmark of the same title and address in the same folder is skipped; any other link
// whose name an earlier one has is kept under that name told apart by its host, or a number
// ("Wiki (wiki2.example.org)", "Wiki (2)"), and reported as renamed, as shortened names are. A
// name already in the table, letter case ignored as the store compares names, is skipped. Links
// without an address, with neither address nor title, with control characters in the address,
// to a script or to a browser's own query are skipped. Tags and keywords are counted as not kept.
// progress counts each link twice, once named and once stored; a cancel rolls everything back.
// Throws StoreError or ExchangeError (the table is then unchanged).
ImportReport importBookmarks(store::Database& database, const BookmarkFile& file,
                             const Progress& progress = {});

// Writes the sites of the table, in its natural order, to a bookmark file (see BookmarkWriter)
// as they are read: neither the sites nor the file are ever whole in memory. The file takes the
// place of one of its name only once it is whole (see WholeFile); a failed export leaves none
// of it. Throws StoreError or ExchangeError.
WrittenBookmarks exportBookmarks(store::Database& database, const QString& path);

} // namespace exchange
