#include "DataFolderWatch.h"

#include "FileIdentity.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

DataFolderWatch::DataFolderWatch(QObject* parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(settleTime());
    connect(&m_quiet, &QTimer::timeout, this, &DataFolderWatch::settle);
    // Every step of a burst starts the quiet time again.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_quiet,
            qOverload<>(&QTimer::start));
}

void DataFolderWatch::watchFoldersOf(const QStringList& files)
{
    QStringList wanted;
    for (const QString& file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!file.isEmpty() && !wanted.contains(folder)) {
            wanted << folder;
        }
    }
    const QStringList watched = m_watcher.directories();
    for (const QString& folder : watched) {
        if (!wanted.contains(folder)) {
            m_watcher.removePath(folder);
            m_listings.remove(folder);
        }
    }
    for (const QString& folder : wanted) {
        if (!watched.contains(folder) && m_watcher.addPath(folder)) {
            m_listings.insert(folder, list(folder));
        }
    }
}

bool DataFolderWatch::isNoData(const QString& name)
{
    // Plain comparisons: a pattern would be compiled at every start, for the few names of the
    // data folder.
    const bool syncTemporary =
        (name.startsWith(u".syncthing.") || name.startsWith(u"~syncthing~")) &&
        name.endsWith(u".tmp");
    return syncTemporary || name.endsWith(u".part") || name.endsWith(u"-journal");
}

DataFolderWatch::Listing DataFolderWatch::list(const QString& folder)
{
    Listing listing;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (isNoData(entry.fileName())) {
            continue;
        }
        // A copy renamed over a file may have its size and time (a sync program keeps the
        // time of the other computer's change): the identity tells it apart.
        const std::optional<store::FileIdentity> identity = store::fileIdentity(entry.filePath());
        listing.insert(entry.fileName(), QStringLiteral("%1 %2 %3:%4")
                                             .arg(entry.size())
                                             .arg(entry.lastModified().toMSecsSinceEpoch())
                                             .arg(identity ? identity->device : 0)
                                             .arg(identity ? identity->node : 0));
    }
    return listing;
}

void DataFolderWatch::settle()
{
    bool changed = false;
    for (auto it = m_listings.begin(); it != m_listings.end(); ++it) {
        Listing now = list(it.key());
        if (now != it.value()) {
            it.value() = std::move(now);
            changed = true;
        }
    }
    if (changed) {
        emit folderChanged();
    }
}
