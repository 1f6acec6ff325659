#pragma once

#include "FoldedNames.h"
#include "Sqlite.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace store {

// The first walk of a table's field in row id order, read on a thread of its own with a
// connection of its own while start-up builds its windows and asks for the master password, so
// that filling the name list afterwards reads nothing. What it read is given out only when no
// other connection has committed to the file since the reading began; otherwise the walk is
// made again as if nothing had been read ahead.
class WalkAhead
{
public:
    struct Walk
    {
        // Every row of the table, those with no name included.
        std::shared_ptr<std::vector<qint64>> rowIds;
        // The names that are not null, in row id order.
        QStringList names;
        // Read for the field that must be unique ignoring letter case.
        std::optional<FoldedNames> folded;
    };

    // Reads a statement's rows of (row id, name) in row id order; with foldNames, the folded
    // names as well. Nothing when stop is set before the last row.
    static std::optional<Walk> walk(Statement& st, bool foldNames,
                                    const std::atomic<bool>* stop = nullptr);

    // Starts reading; a missing or unreadable file, or no thread to be had, reads nothing.
    // Nothing is written to the file or made.
    WalkAhead(QString path, QString table, QString field);
    // Stops the reading and waits for its thread.
    ~WalkAhead();
    WalkAhead(const WalkAhead&) = delete;
    WalkAhead& operator=(const WalkAhead&) = delete;

    // Whether the reading has ended, read or not; take() waits for it.
    bool isDone() const;
    // The walk of the file, table and field, once it is read (waiting for it), if the file is
    // as it was when the reading began; nothing otherwise, and nothing a second time.
    std::optional<Walk> take(const QString& path, const QString& table, const QString& field);

private:
    struct Read
    {
        Walk walk;
        // Kept open so that its data version tells whether anyone committed since.
        Connection connection;
        qint64 version = 0;
    };
    static std::optional<Read> read(const QString& path, const QString& table, const QString& field,
                                    const std::atomic<bool>& stop);

    QString m_path;
    QString m_table;
    QString m_field;
    std::atomic<bool> m_stop = false;
    std::future<std::optional<Read>> m_read;
};

} // namespace store
