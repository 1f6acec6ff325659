#include "WalkAhead.h"

#include "RecordSource.h"
#include "Schema.h"
#include "StoreError.h"

#include <QFileInfo>
#include <system_error>

namespace store {

WalkAhead::WalkAhead(QString path, QString table, QString field)
    : m_path(std::move(path)), m_table(std::move(table)), m_field(std::move(field))
{
    // Opening would make no file, but a name that is no file is not even tried.
    if (!QFileInfo(m_path).isFile()) {
        return;
    }
    try {
        m_read = std::async(std::launch::async, read, m_path, m_table, m_field, std::cref(m_stop));
    } catch (const std::system_error&) {
        // No thread to be had: the walk is made when it is needed.
    }
}

WalkAhead::~WalkAhead()
{
    m_stop = true;
    if (m_read.valid()) {
        m_read.wait();
    }
}

std::optional<WalkAhead::Walk> WalkAhead::walk(Statement& st, bool foldNames,
                                               const std::atomic<bool>* stop)
{
    Walk walk;
    walk.rowIds = std::make_shared<std::vector<qint64>>();
    if (foldNames) {
        walk.folded.emplace();
    }
    while (st.step()) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            return std::nullopt;
        }
        const qint64 row = st.integer(0);
        walk.rowIds->push_back(row);
        if (!st.isNull(1)) {
            const QByteArrayView utf8 = st.utf8(1);
            walk.names << QString::fromUtf8(utf8);
            if (walk.folded) {
                walk.folded->addUtf8(row, utf8);
            }
        }
    }
    return walk;
}

std::optional<WalkAhead::Read> WalkAhead::read(const QString& path, const QString& table,
                                               const QString& field, const std::atomic<bool>& stop)
{
    try {
        Read done{{}, Connection::open(path), 0};
        Connection& connection = done.connection;
        const QString rowId = rowIdName(connection, table);
        // Taken before the walk: a commit after it changes the version, whether or not the walk
        // saw it.
        done.version = connection.dataVersion();
        Statement st = connection.prepare(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                              .arg(rowId, quoteName(field), quoteName(table)));
        std::optional<Walk> read = walk(st, schema::isUniqueIgnoringCase(table, field), &stop);
        if (!read) {
            return std::nullopt;
        }
        done.walk = std::move(*read);
        return done;
    } catch (...) {
        // Whatever went wrong, the walk made later meets it again and tells it.
        return std::nullopt;
    }
}

bool WalkAhead::isDone() const
{
    return !m_read.valid() || m_read.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<WalkAhead::Walk> WalkAhead::take(const QString& path, const QString& table,
                                               const QString& field)
{
    if (!m_read.valid() || path != m_path || table.compare(m_table, Qt::CaseInsensitive) != 0 ||
        field.compare(m_field, Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    std::optional<Read> done = m_read.get();
    if (!done) {
        return std::nullopt;
    }
    try {
        if (done->connection.dataVersion() != done->version) {
            return std::nullopt;
        }
    } catch (const StoreError&) {
        return std::nullopt;
    }
    return std::move(done->walk);
}

} // namespace store
