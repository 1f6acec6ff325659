#pragma once

#include <QString>

namespace passwords {

// Makes a file readable and writable by its owner alone, as every password file the program
// creates must be. Returns false when the permissions could not be changed.
bool makeOwnerOnly(const QString& path);
// Whether no one but the owner may read, write or run the file.
bool isOwnerOnly(const QString& path);

} // namespace passwords
