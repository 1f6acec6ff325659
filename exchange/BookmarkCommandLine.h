#pragma once

#include <QString>
#include <cstdio>

namespace exchange {

// The bookmark commands of the command line, on www.mdb of the current folder, with no window:
// one line on out saying what was done, or the reason on err; the skipped links go to err, a
// line each, and the renamed ones to out; what the import did not keep, and the sites the
// export left out, have a line of their own on out. Each returns the program's exit code: 0 done, 1
// failed.
int importBookmarksCommand(const QString& file, std::FILE* out, std::FILE* err);
int exportBookmarksCommand(const QString& file, std::FILE* out, std::FILE* err);

// The site file the command line works on: www.mdb of the current folder.
QString commandLineSiteFile();

} // namespace exchange
