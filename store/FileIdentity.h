#pragma once

#include <QString>
#include <optional>

namespace store {

// Which file a path names: two paths, or one path at two moments, name the same file while
// their identities are equal. A sync program that delivers a new copy writes it beside the old
// one and renames it over the path, so the path then names another file.
struct FileIdentity
{
    quint64 device = 0;
    quint64 node = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path names now; none when nothing is there (or the platform
// cannot tell, where SQLite's own check stands in).
std::optional<FileIdentity> fileIdentity(const QString& path);

} // namespace store
