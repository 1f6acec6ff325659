#include "FileIdentity.h"

namespace store {

// No device and node numbers here: Database::replacedOnDisk asks SQLite alone.
std::optional<FileIdentity> fileIdentity(const QString&)
{
    return std::nullopt;
}

} // namespace store
