#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Watches the folders that hold a window's data files and says once per burst that one of
// them changed. A sync program delivers a file in steps (a temporary file written, then renamed
// over ours, perhaps a conflict copy beside it): they come as one change, once the folder has
// been quiet for settleTime(). The sync programs' own temporary files (".syncthing.*.tmp",
// "~syncthing~*.tmp", "*.part") and SQLite's journals ("*-journal") are no change of the data
// and are never told.
class DataFolderWatch : public QObject
{
    Q_OBJECT

public:
    explicit DataFolderWatch(QObject* parent = nullptr);

    // Watches the folders of these files (usually one folder), and no other. Cheap when they
    // are the folders watched already, so a window may call it after every command.
    void watchFoldersOf(const QStringList& files);
    QStringList folders() const { return m_watcher.directories(); }

    // How long the folder must be quiet before a change is told.
    static int settleTime() { return 300; }

signals:
    // A watched folder holds other files, or other bytes in them, than when it was last told
    // (or than when it was first watched).
    void folderChanged();

private:
    // What a folder holds, leaving out the files that are no data: per name its size, time of
    // last change and file identity.
    using Listing = QHash<QString, QString>;
    static Listing list(const QString& folder);
    static bool isNoData(const QString& name);
    void settle();

    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    QHash<QString, Listing> m_listings;
};
