#pragma once

#include <QString>
#include <QStringList>

// The conflict copies a sync program leaves beside a data file when two computers changed it
// apart. Each program names them its own way, after the file's name:
//   www.sync-conflict-20270102-192424-OXMAQJR.mdb   (a Syncthing-style copy)
//   www (conflicted copy 2027-01-02 192424).mdb     (a Nextcloud-style copy)
//   www (Name's conflicted copy 2027-01-02).mdb     (a Dropbox-style copy)
namespace conflictcopies {

// Whether a file name is a conflict copy's name of the file named original (a name, no
// folder). Only the whole name counts: the journals SQLite keeps beside a copy
// ("...mdb-journal") and the temporary files a sync program writes while it delivers one
// (".syncthing.*.tmp", "~syncthing~*.tmp", "*.part") are none.
bool isCopyName(const QString& name, const QString& original);

// The conflict copies of a file that lie beside it, as paths, in the order of their names.
QStringList copiesOf(const QString& file);

} // namespace conflictcopies
