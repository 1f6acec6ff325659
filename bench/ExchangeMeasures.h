#pragma once

#include "Measures.h"

namespace bench {

// Bringing records in and out as the command line does it, in this process: a bookmark file of
// 100,000 links in folders, with descriptions, imported into an empty site file and the table
// exported again ("import_bookmarks", "export_bookmarks"); a bookmark file of 3,000 folders,
// each inside the one before and each holding a link of the same title, imported into an empty
// site file ("import_nested"); a password CSV file of 10,000 log-ins imported into a password
// file with a vault of the program's own cost, the key derived once and every password sealed,
// and exported again ("import_logins", "export_logins"). Each run starts from fresh copies of
// the files.
void measureExchange(const Options& options);

} // namespace bench
