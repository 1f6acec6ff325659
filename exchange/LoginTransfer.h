#pragma once

#include "ImportReport.h"
#include "LoginCsv.h"

#include <functional>
#include <optional>

namespace store {
class Database;
}

namespace exchange {

// The sealed form of a password for the entry of a site and user; the vault makes it.
using Sealer =
    std::function<QString(const QString& plain, const QString& site, const QString& user)>;
// The password a stored value holds for the entry of a site and user; nothing when it cannot
// be opened.
using Opener = std::function<std::optional<QString>(const QString& stored, const QString& site,
                                                    const QString& user)>;

// Adds log-ins to the password table in one transaction, every password sealed on its way in:
// nothing clear is written to the file. A log-in equal to one in the table (site, user and
// password) or to one earlier in the file is skipped, and so is one with a value longer than the
// store takes; the rows the file could not give are in the report too, and what the added
// log-ins had that the table does not keep. A cancel from progress rolls everything back. Throws
// StoreError (the table is then unchanged).
ImportReport importLogins(store::Database& database, const LoginFile& file, const Sealer& seal,
                          const Opener& open, const Progress& progress = {});

// The log-ins of the table in its natural order, their passwords opened; the entries whose
// password cannot be opened are counted in *unreadable and left out.
std::vector<Login> readLogins(store::Database& database, const Opener& open, qint64* unreadable);

} // namespace exchange
