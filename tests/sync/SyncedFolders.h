#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Two data folders, "computer A" and "computer B", that two real Syncthing instances keep the
// same over 127.0.0.1. The instances end with the object.
class SyncedFolders
{
public:
    SyncedFolders();
    ~SyncedFolders();
    SyncedFolders(const SyncedFolders&) = delete;
    SyncedFolders& operator=(const SyncedFolders&) = delete;

    // Why the test cannot run here (a tool missing), or empty.
    static QString missingTool();

    // Starts both instances and waits until they are connected; false with error() otherwise.
    // Their ports are SYNC_TEST_PORT and the three above it when it is set, or else four free
    // ones, so that two runs of the test on one machine do not meet.
    bool start();
    QString a() const;
    QString b() const;

    // Until both folders hold the same bytes (at most a minute).
    bool waitUntilSame();
    // Takes the two apart (one computer offline) and back together.
    bool cut();
    bool join();
    // Both sides leave files of these patterns out of the sync (none: every file synced), as a
    // user sets it in the sync program.
    bool ignore(const QStringList& patterns);
    // Empties both folders (the sync program's own files stay) and waits until that is synced.
    bool clear();
    // The conflict copies in one folder.
    static QStringList conflictCopies(const QString& folder);

    const QString& error() const { return m_error; }

private:
    bool script(const QString& command, int timeoutMs, const QStringList& more = {});
    static int freePorts();

    QTemporaryDir m_dir;
    bool m_started = false;
    int m_port = 0;
    QString m_error;
};
