#pragma once

#include "Merge.h"

#include <QString>

namespace store {
class Database;
}

// The merge of a copy of a data file (a sync program's conflict copy, another computer's file)
// into the open one, as both the window and the command line show it. What a merge tells the user,
// in the window and on the command line alike: the rows by name (a log-in by its site and user),
// never a password.
namespace copymerge {

// What a file to merge holds, told by its tables: log-ins when it has a vault (the sealing
// of a password file) or log-ins and no sites, sites when it has the site table otherwise.
// Every data file may have both tables, the one it does not use empty. Throws StoreError.
enum class Kind { Sites, Logins, Neither };
Kind kindOf(store::Database& file);

// The report window's title, which is also the File menu's command.
inline const QString Title = QStringLiteral("Merge Database");

// The report: per side ("This file", "The copy") how many rows it added, changed, deleted and
// kept twice since the copies parted, then a line for each row.
QString report(const store::MergeReport& report);

// The status line after the automatic merge of conflict copies: "Merged 3 changes from a
// conflicting copy."; empty when nothing came in.
QString merged(int changes, int copies);

// The command line's one line: what the copy brought into the file.
QString summary(const store::MergeReport& report, const QString& copy, const QString& file);

// A row as the report names it.
QString rowName(const store::MergedRow& row);

} // namespace copymerge
