#include "Recordset.h"

#include "History.h"
#include "Schema.h"

#include <algorithm>

namespace store {

QString missingRecordText()
{
    return QStringLiteral("The record is no longer in the file: another program has deleted it, "
                          "or the file is damaged.");
}

Recordset::Recordset(Database& database, RecordSource source)
    : m_database(database), m_source(std::move(source))
{
    m_fields = m_database.columns(m_source.table);
    m_rowId = m_database.rowIdName(m_source.table);
    if (!m_source.field.isEmpty()) {
        if (fieldIndex(m_source.field) < 0) {
            throw StoreError(QStringLiteral("The field '%1' is not in the table '%2'.")
                                 .arg(m_source.field, m_source.table));
        }
    }
    m_edit.resize(m_fields.size());
    m_pos = 0;
    if (m_source.isSearch()) {
        readKeys();
        return;
    }
    if (std::shared_ptr<std::vector<qint64>> known = m_database.knownRowIds(m_source.table)) {
        m_keys = std::move(known);
        m_keysRead = true;
        return;
    }
    // A whole table shows its first record at once, and is often walked from there right
    // after (the name list is filled that way): its row ids wait until they are needed, and
    // such a walk reads them with the values.
    Statement first =
        m_database.connection().prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 LIMIT 1")
                                            .arg(m_rowId, quoteName(m_source.table)));
    if (first.step()) {
        m_firstKey = first.integer(0);
    }
}

void Recordset::readKeys() const
{
    auto keys = std::make_shared<std::vector<qint64>>();
    if (m_source.isSearch()) {
        // The names kept for searching (Database::keepForSearch), when they are still the
        // file's.
        if (std::optional<std::vector<qint64>> kept = m_database.matchKept(
                m_source.table, m_source.field, SearchPattern(m_source.pattern))) {
            *keys = std::move(*kept);
            m_keys = std::move(keys);
            m_keysRead = true;
            return;
        }
        // Otherwise only the searched field is read: SQLite walks the smaller name index when there
        // is one, in the index's order, and the few row ids found are put in natural order here.
        Statement st = m_database.connection().prepare(selectFrom(m_rowId));
        st.bind(1, Value(m_source.pattern));
        while (st.step()) {
            keys->push_back(st.integer(0));
        }
        std::sort(keys->begin(), keys->end());
        m_keys = std::move(keys);
        m_keysRead = true;
        return;
    }
    // Natural order is insertion order; without ORDER BY SQLite may walk an index instead. The
    // table itself is walked, as what a damaged file's index says need not be in the table.
    const FileMark before = m_database.mark();
    Statement st = m_database.connection().prepare(selectFrom(m_rowId) +
                                                   QStringLiteral(" ORDER BY ") + m_rowId);
    while (st.step()) {
        keys->push_back(st.integer(0));
    }
    m_keys = keys;
    m_keysRead = true;
    m_database.rememberWalk(m_source.table, before, std::move(keys), std::nullopt);
}

std::vector<qint64>& Recordset::keys() const
{
    if (!m_keysRead) {
        readKeys();
    }
    return *m_keys;
}

std::vector<qint64>& Recordset::ownKeys()
{
    std::vector<qint64>& all = keys();
    const long others = m_database.keeps(m_source.table, m_keys) ? 2 : 1;
    if (m_keys.use_count() > others) {
        m_keys = std::make_shared<std::vector<qint64>>(all);
    }
    return *m_keys;
}

bool Recordset::isUniqueField(int field) const
{
    return schema::isUniqueIgnoringCase(m_source.table, m_fields[field]) &&
           !m_database.codec(m_source.table, m_fields[field]);
}

bool Recordset::isEmpty() const
{
    return m_keysRead ? m_keys->empty() : !m_firstKey;
}

bool Recordset::inRange(qint64 pos) const
{
    if (!m_keysRead && pos == 0) {
        return m_firstKey.has_value();
    }
    return pos >= 0 && pos < qint64(keys().size());
}

qint64 Recordset::keyAt(qint64 pos) const
{
    if (!m_keysRead && pos == 0) {
        return *m_firstKey;
    }
    return keys()[size_t(pos)];
}

bool Recordset::eof() const
{
    return m_pos >= 0 && !inRange(m_pos);
}

qint64 Recordset::recordCount() const
{
    return qint64(keys().size());
}

Recordset::~Recordset() = default;

QHash<QString, StoredValue> Recordset::readValues() const
{
    QHash<QString, StoredValue> values;
    if (!m_rowLoaded || !hasCurrent()) {
        return values;
    }
    for (int i = 0; i < m_fields.size() && i < m_read.size(); ++i) {
        values.insert(m_fields[i].toLower(), m_read[i]);
    }
    return values;
}

void Recordset::compareWith(const QHash<QString, StoredValue>& shown)
{
    requireCurrent();
    loadRow();
    for (int i = 0; i < m_fields.size(); ++i) {
        m_read[i] = shown.value(m_fields[i].toLower());
    }
}

QString Recordset::selectFrom(const QString& what) const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(what, quoteName(m_source.table));
    if (m_source.byRowIds) {
        sql += QStringLiteral(" WHERE %1 IN (SELECT value FROM json_each(?1))").arg(m_rowId);
    } else if (m_source.isSearch()) {
        // The pattern is bound as ?1; the match ignores letter case in every script.
        sql += QStringLiteral(" WHERE wildcard_match(%1, ?1)").arg(quoteName(m_source.field));
    }
    return sql;
}

int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void Recordset::ensureOpen() const
{
    if (!m_open) {
        throw StoreError(QStringLiteral("The result set is closed."));
    }
}

bool Recordset::hasCurrent() const
{
    return m_open && !m_currentDeleted && inRange(m_pos);
}

void Recordset::requireCurrent() const
{
    ensureOpen();
    if (m_currentDeleted) {
        throw StoreError(QStringLiteral("The current record has been deleted."));
    }
    if (!hasCurrent()) {
        throw StoreError(QStringLiteral("No current record."));
    }
}

void Recordset::loadRow() const
{
    if (m_rowLoaded) {
        return;
    }
    CachedStatement cached = m_database.connection().prepareCached(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1").arg(quoteName(m_source.table), m_rowId));
    Statement& st = *cached;
    st.bind(1, keyAt(m_pos));
    m_row = QVector<Value>(m_fields.size());
    m_read = QVector<StoredValue>(m_fields.size());
    m_unreadable = QVector<bool>(m_fields.size(), false);
    m_tooLong.clear();
    bool found = false;
    bool byField = false;
    try {
        found = st.step();
    } catch (const ValueTooLongError& e) {
        loadFieldByField(e.text());
        byField = true;
    }
    if (!byField) {
        if (!found) {
            throw StoreError(missingRecordText());
        }
        for (int i = 0; i < m_fields.size() && i < st.columnCount(); ++i) {
            m_row[i] = st.text(i);
            m_read[i] = st.stored(i);
        }
    }
    // Opened only once the whole row is read: a sealed value is bound to other fields of it.
    for (int i = 0; i < m_fields.size(); ++i) {
        FieldCodec* codec = m_database.codec(m_source.table, m_fields[i]);
        if (codec && m_row[i]) {
            const std::optional<QString> plain =
                codec->decode(*m_row[i], boundValues(*codec, [this](int f) { return m_row[f]; }));
            m_unreadable[i] = !plain.has_value();
            m_row[i] = plain ? Value(*plain) : Value(QString());
        }
    }
    m_rowLoaded = true;
}

void Recordset::loadFieldByField(const QString& tooLongText) const
{
    // A value longer than the store reads fails the whole row; the other fields of the record
    // are read one by one, and reading the long one fails on its own.
    m_tooLongText = tooLongText;
    for (int i = 0; i < m_fields.size(); ++i) {
        Statement st = m_database.connection().prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                .arg(quoteName(m_fields[i]), quoteName(m_source.table), m_rowId));
        st.bind(1, keyAt(m_pos));
        try {
            if (!st.step()) {
                throw StoreError(missingRecordText());
            }
            m_row[i] = st.text(0);
            m_read[i] = st.stored(0);
        } catch (const ValueTooLongError&) {
            m_tooLong.insert(i);
        }
    }
}

QList<Value> Recordset::boundValues(const FieldCodec& codec,
                                    const std::function<Value(int)>& valueAt) const
{
    QList<Value> bound;
    for (const QString& name : codec.boundFields()) {
        const int f = fieldIndex(name);
        bound << (f < 0 ? Value() : valueAt(f));
    }
    return bound;
}

Value Recordset::value(int position) const
{
    ensureOpen();
    if (position < 0 || position >= m_fields.size()) {
        throw StoreError(QStringLiteral("Item not found in this collection."));
    }
    if (m_editMode == EditMode::AddNew) {
        return m_edit[position] ? *m_edit[position] : Value();
    }
    requireCurrent();
    if (m_edit[position]) {
        return *m_edit[position];
    }
    loadRow();
    if (m_tooLong.contains(position)) {
        throw ValueTooLongError(m_tooLongText);
    }
    return m_row[position];
}

std::optional<Value> Recordset::currentValue(int position) const
{
    const bool readable = m_editMode == EditMode::AddNew || hasCurrent();
    if (!m_open || !readable || position < 0 || position >= m_fields.size()) {
        return std::nullopt;
    }
    return value(position);
}

std::optional<Value> Recordset::currentValue(const QString& field) const
{
    return currentValue(fieldIndex(field));
}

Value Recordset::value(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0) {
        throw StoreError(QStringLiteral("Item not found in this collection."));
    }
    return value(i);
}

bool Recordset::isUnreadable(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0 || m_editMode == EditMode::AddNew || !hasCurrent()) {
        return false;
    }
    loadRow();
    return m_unreadable[i];
}

void Recordset::setValue(const QString& field, const Value& value)
{
    ensureOpen();
    const int i = fieldIndex(field);
    if (i < 0) {
        throw StoreError(QStringLiteral("Item not found in this collection."));
    }
    if (m_editMode == EditMode::None) {
        requireCurrent();
        m_editMode = EditMode::Editing;
    }
    m_edit[i] = value;
}

void Recordset::addNew()
{
    ensureOpen();
    if (!leave(Action::AddNew)) {
        return;
    }
    cancelUpdate();
    m_posBeforeAdd = m_pos;
    m_editMode = EditMode::AddNew;
    if (m_listener) {
        m_listener->repositioned();
    }
}

void Recordset::cancelUpdate()
{
    m_editMode = EditMode::None;
    std::fill(m_edit.begin(), m_edit.end(), std::nullopt);
}

std::vector<qint64> Recordset::rowsFoldingTo(int field, const QString& value)
{
    const QString column = quoteName(m_fields[field]);
    const QString table = quoteName(m_source.table);
    const QString folded = foldCase(value);
    // The file's NOCASE index finds every ASCII name in any letter case; a name outside ASCII
    // may fold to one ("K" for the Kelvin sign), so its folding is looked up as well. The
    // names outside ASCII are in the folded names kept for the table ("Café" and "CAFÉ",
    // "Αθήνα" and "ΑΘΉΝΑ").
    // The look-ups below read the file once between them.
    ReadTransaction read(m_database.connection());
    QStringList probes{value};
    if (!FoldedNames::isAscii(value) && folded != value) {
        probes << folded;
    }
    std::vector<qint64> candidates;
    for (const QString& probe : probes) {
        CachedStatement cached = m_database.connection().prepareCached(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 COLLATE NOCASE")
                .arg(m_rowId, table, column));
        Statement& st = *cached;
        st.bind(1, Value(probe));
        while (st.step()) {
            candidates.push_back(st.integer(0));
        }
    }
    const QList<qint64> outside =
        m_database.foldedNames(m_source.table, m_fields[field]).rowsFoldingTo(folded);
    candidates.insert(candidates.end(), outside.begin(), outside.end());
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    // Each is compared in full: NOCASE stops at a NUL character, and hashes collide.
    std::vector<qint64> rows;
    CachedStatement cachedName = m_database.connection().prepareCached(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1").arg(column, table, m_rowId));
    Statement& name = *cachedName;
    for (const qint64 rowId : candidates) {
        name.bind(1, rowId);
        if (name.step()) {
            const Value stored = name.text(0);
            if (stored && foldCase(*stored) == folded) {
                rows.push_back(rowId);
            }
        }
        name.reset();
    }
    return rows;
}

bool Recordset::isTaken(const QString& fieldName, const Value& value, qint64 exceptRowId)
{
    const int field = fieldIndex(fieldName);
    if (field < 0 || !value || !schema::isUniqueIgnoringCase(m_source.table, m_fields[field])) {
        return false;
    }
    const std::vector<qint64> rows = rowsFoldingTo(field, *value);
    return std::any_of(rows.begin(), rows.end(), [&](qint64 id) { return id != exceptRowId; });
}

void Recordset::checkUnique(int field, const Value& value, qint64 exceptRowId)
{
    if (isTaken(m_fields[field], value, exceptRowId)) {
        throw DuplicateNameError(QStringLiteral("The name '%1' is taken: a site of that name, in "
                                                "the same or other letter case, is in the table "
                                                "already.")
                                     .arg(*value));
    }
}

void Recordset::update()
{
    ensureOpen();
    if (m_editMode != EditMode::Editing) {
        write();
        return;
    }
    // A refused edit of a stored record is dropped, so that the fields read what the file holds
    // again: the Validate handling that follows relies on field 0 holding the stored name. A
    // refused new record stays pending.
    try {
        write();
    } catch (...) {
        cancelUpdate();
        throw;
    }
}

void Recordset::write()
{
    Connection& db = m_database.connection();
    const bool editing = m_editMode == EditMode::Editing;
    if (editing) {
        requireCurrent();
        loadRow();
    }
    // The record as it will be stored, before encoding: what the encoded values are bound to.
    const auto newValue = [this, editing](int f) {
        return m_edit[f] ? *m_edit[f] : editing ? m_row[f] : Value();
    };
    QStringList columns;
    QVector<Value> values;
    for (int i = 0; i < m_fields.size(); ++i) {
        FieldCodec* codec = m_database.codec(m_source.table, m_fields[i]);
        // A stored value its codec can open is encoded anew on every save; one it cannot open
        // is kept as it is unless the user replaced it.
        const bool reencode = codec && editing && !m_edit[i] && m_row[i] && !m_unreadable[i];
        if (!m_edit[i] && !reencode) {
            continue;
        }
        Value v = newValue(i);
        if (v && codec) {
            v = codec->encode(*v, boundValues(*codec, newValue));
        }
        columns << quoteName(m_fields[i]);
        values << v;
    }
    // The value the write gives the unique field, for the database's folded names.
    std::optional<Value> uniqueValue;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_edit[i] && schema::isUniqueIgnoringCase(m_source.table, m_fields[i])) {
            uniqueValue = *m_edit[i];
        }
    }
    if (m_editMode == EditMode::AddNew) {
        // The keys are read before the insert, which then joins them.
        (void)keys();
        Transaction transaction(db);
        const FileMark before = m_database.mark();
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_edit[i]) {
                checkUnique(i, *m_edit[i], -1);
            }
        }
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(m_source.table));
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i) {
                marks << QStringLiteral("?%1").arg(i + 1);
            }
            sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                      .arg(quoteName(m_source.table), columns.join(u','), marks.join(u','));
        }
        Statement st = db.prepare(sql);
        for (int i = 0; i < values.size(); ++i) {
            st.bind(i + 1, values[i]);
        }
        (void)st.step();
        const qint64 rowId = db.lastInsertRowId();
        const int historyRows = history::inserted(db, m_source.table, rowId);
        transaction.commit();
        // The new record joins the end of the result set; the record that was current before
        // the new one was begun is current again.
        std::vector<qint64>& all = ownKeys();
        const bool wasEof = m_posBeforeAdd >= qint64(all.size());
        // SQLite gives the largest row id plus one, except when the largest possible one is
        // taken already: it then picks an unused one at random. The keys stay in row id order
        // either way, as every look-up by row id relies on it.
        const auto at = std::lower_bound(all.begin(), all.end(), rowId);
        const qint64 index = qint64(at - all.begin());
        all.insert(at, rowId);
        m_pos = wasEof ? qint64(all.size()) : m_posBeforeAdd + (index <= m_posBeforeAdd ? 1 : 0);
        m_database.followWrite(m_source.table, before,
                               {RowWrite::Inserted, rowId, uniqueValue, historyRows},
                               m_source.isSearch() ? nullptr : m_keys);
        cancelUpdate();
        m_rowLoaded = false;
        if (m_listener) {
            m_listener->currentRestored();
        }
        return;
    }
    if (m_editMode != EditMode::Editing) {
        throw StoreError(QStringLiteral("Update without AddNew or Edit."));
    }
    requireCurrent();
    const qint64 rowId = keyAt(m_pos);
    Transaction transaction(db);
    const FileMark before = m_database.mark();
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_edit[i]) {
            checkUnique(i, *m_edit[i], rowId);
        }
    }
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i) {
        sets << QStringLiteral("%1 = ?%2").arg(columns[i]).arg(i + 1);
    }
    // The row is changed only while it still holds, type and bytes, what was read when it was
    // shown: another window or program may have saved it since, and its save must not be
    // overwritten unseen. (A value too long to read is not compared; it cannot be edited.)
    int mark = int(columns.size()) + 1;
    QString where = QStringLiteral("%1 = ?%2").arg(m_rowId).arg(mark++);
    QVector<int> compared;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_read[i].handle()) {
            where += QStringLiteral(" AND %1 IS ?%2 COLLATE BINARY")
                         .arg(quoteName(m_fields[i]))
                         .arg(mark++);
            compared << i;
        }
    }
    history::RowStamp stamp(db, m_source.table, rowId);
    Statement st = db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(quoteName(m_source.table), sets.join(u','), where));
    for (int i = 0; i < values.size(); ++i) {
        st.bind(i + 1, values[i]);
    }
    mark = int(values.size()) + 1;
    st.bind(mark++, rowId);
    for (int i : compared) {
        st.bind(mark++, m_read[i]);
    }
    (void)st.step();
    if (db.changes() != 1) {
        Statement still = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1")
                                         .arg(quoteName(m_source.table), m_rowId));
        still.bind(1, rowId);
        if (db.changes() == 0 && still.step()) {
            throw ChangedElsewhereError(schema::changedElsewhereText(m_source.table));
        }
        throw RecordGoneError(missingRecordText());
    }
    const int historyRows = stamp.changed();
    transaction.commit();
    m_database.followWrite(m_source.table, before,
                           {RowWrite::Updated, rowId, uniqueValue, historyRows}, nullptr);
    cancelUpdate();
    m_rowLoaded = false;
}

void Recordset::remove()
{
    requireCurrent();
    if (m_editMode == EditMode::AddNew) {
        throw StoreError(QStringLiteral("No current record."));
    }
    if (!leave(Action::Delete)) {
        return;
    }
    cancelUpdate();
    // The keys are read before the delete, which then takes its record out of them.
    const qint64 rowId = keys()[size_t(m_pos)];
    Connection& db = m_database.connection();
    Transaction transaction(db);
    const FileMark before = m_database.mark();
    history::RowStamp stamp(db, m_source.table, rowId);
    Statement st = db.prepare(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(quoteName(m_source.table), m_rowId));
    st.bind(1, rowId);
    (void)st.step();
    // A damaged file can list a row that its look-up by row id then misses; the record must
    // then stay, not vanish from the result set only to come back on the next refresh.
    if (db.changes() != 1) {
        throw StoreError(missingRecordText());
    }
    const int historyRows = stamp.deleted();
    transaction.commit();
    // The deleted record stays current, unreadable, until the next move; the next record
    // then takes its place.
    std::vector<qint64>& all = ownKeys();
    all.erase(all.begin() + m_pos);
    m_database.followWrite(m_source.table, before,
                           {RowWrite::Deleted, rowId, std::nullopt, historyRows},
                           m_source.isSearch() ? nullptr : m_keys);
    m_currentDeleted = true;
    m_rowLoaded = false;
}

bool Recordset::leave(Action action)
{
    if (!m_listener || m_inEvent) {
        return true;
    }
    m_inEvent = true;
    Action chosen = action;
    try {
        chosen = m_listener->aboutToLeave(action);
    } catch (...) {
        m_inEvent = false;
        throw;
    }
    m_inEvent = false;
    if (chosen == action) {
        return true;
    }
    if (chosen != Action::Cancel) {
        perform(chosen);
    }
    return false;
}

void Recordset::perform(Action action)
{
    switch (action) {
    case Action::MoveFirst:
        moveFirst();
        break;
    case Action::MovePrevious:
        movePrevious();
        break;
    case Action::MoveNext:
        moveNext();
        break;
    case Action::MoveLast:
        moveLast();
        break;
    default:
        break;
    }
}

void Recordset::settle(qint64 pos)
{
    cancelUpdate();
    m_pos = pos;
    m_currentDeleted = false;
    m_rowLoaded = false;
    if (m_listener) {
        m_listener->repositioned();
    }
}

void Recordset::moveFirst()
{
    moveToEnd(Action::MoveFirst);
}

void Recordset::moveLast()
{
    moveToEnd(Action::MoveLast);
}

void Recordset::moveToEnd(Action action)
{
    ensureOpen();
    // A new record pending on an empty result is saved on the way, after which there is a
    // record to go to; only without one does the move fail at once.
    if (isEmpty() && m_editMode != EditMode::AddNew) {
        throw StoreError(QStringLiteral("No current record."));
    }
    if (!leave(action)) {
        return;
    }
    if (isEmpty()) {
        throw StoreError(QStringLiteral("No current record."));
    }
    settle(action == Action::MoveFirst ? 0 : recordCount() - 1);
}

void Recordset::moveNext()
{
    ensureOpen();
    // After a delete the next record has already taken the deleted one's place.
    const qint64 target = m_currentDeleted ? m_pos : m_pos + 1;
    if (eof() && !m_currentDeleted) {
        throw StoreError(QStringLiteral("No current record."));
    }
    if (leave(Action::MoveNext)) {
        settle(std::min<qint64>(target, recordCount()));
    }
}

void Recordset::movePrevious()
{
    ensureOpen();
    if (bof()) {
        throw StoreError(QStringLiteral("No current record."));
    }
    if (leave(Action::MovePrevious)) {
        settle(m_pos - 1);
    }
}

void Recordset::move(qint64 count)
{
    ensureOpen();
    if (count == 0 && !m_currentDeleted) {
        return;
    }
    if (!hasCurrent() && !m_currentDeleted) {
        throw StoreError(QStringLiteral("No current record."));
    }
    const qint64 from = m_currentDeleted && count > 0 ? m_pos - 1 : m_pos;
    if (leave(Action::MoveNext)) {
        // Counted only now: saving a new record on the way adds one to the result set.
        settle(std::clamp<qint64>(from + count, -1, recordCount()));
    }
}

bool Recordset::inKeys(qint64 rowId, qint64* index) const
{
    // Keys are in ascending row id order: natural order is insertion order.
    const std::vector<qint64>& all = keys();
    auto it = std::lower_bound(all.begin(), all.end(), rowId);
    if (it == all.end() || *it != rowId) {
        return false;
    }
    if (index) {
        *index = qint64(it - all.begin());
    }
    return true;
}

qint64 Recordset::currentRowId() const
{
    requireCurrent();
    return keyAt(m_pos);
}

bool Recordset::findByFields(const QStringList& fields, const QList<Value>& values)
{
    ensureOpen();
    if (fields.isEmpty() || fields.size() != values.size()) {
        return false;
    }
    bool ascii = true;
    for (const Value& v : values) {
        ascii = ascii && (!v || FoldedNames::isAscii(*v));
    }
    // NOCASE is the folding of ASCII letters and can use an index; text outside ASCII may
    // match in another letter case only under the full folding, which reads every row.
    QStringList tests{QStringLiteral("COLLATE NOCASE")};
    if (!ascii) {
        tests << QString();
    }
    for (const QString& collation : tests) {
        QStringList where;
        for (int i = 0; i < fields.size(); ++i) {
            const QString column = quoteName(fields[i]);
            if (!values[i]) {
                where << QStringLiteral("%1 IS NULL").arg(column);
            } else if (collation.isEmpty()) {
                where << QStringLiteral("foldeq(%1, ?%2)").arg(column).arg(i + 2);
            } else {
                where << QStringLiteral("%1 = ?%2 %3").arg(column).arg(i + 2).arg(collation);
            }
        }
        QString sql = selectFrom(m_rowId);
        sql += (m_source.isSearch() ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
               where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ") + m_rowId;
        Statement st = m_database.connection().prepare(sql);
        if (m_source.isSearch()) {
            st.bind(1, Value(m_source.pattern));
        }
        for (int i = 0; i < values.size(); ++i) {
            if (values[i]) {
                st.bind(i + 2, values[i]);
            }
        }
        while (st.step()) {
            if (moveToRowId(st.integer(0))) {
                return true;
            }
        }
    }
    return false;
}

bool Recordset::moveToRowId(qint64 rowId)
{
    ensureOpen();
    qint64 index = 0;
    if (!inKeys(rowId, &index)) {
        return false;
    }
    if (leave(Action::Find)) {
        settle(index);
    }
    return true;
}

bool Recordset::findFirst(const QString& field, const QString& value)
{
    ensureOpen();
    const int f = fieldIndex(field);
    if (f < 0) {
        throw StoreError(QStringLiteral("Item not found in this collection."));
    }
    if (isUniqueField(f)) {
        // The name index and the folded names give every row that may hold the name; a
        // search's own rows must still match its pattern (a record added since need not).
        std::optional<Statement> inSource;
        if (m_source.isSearch()) {
            inSource.emplace(m_database.connection().prepare(
                selectFrom(QStringLiteral("1")) + QStringLiteral(" AND %1 = ?2").arg(m_rowId)));
            inSource->bind(1, Value(m_source.pattern));
        }
        for (const qint64 rowId : rowsFoldingTo(f, value)) {
            qint64 index = 0;
            if (!inKeys(rowId, &index)) {
                continue;
            }
            if (inSource) {
                inSource->bind(2, rowId);
                const bool matches = inSource->step();
                inSource->reset();
                if (!matches) {
                    continue;
                }
            }
            {
                if (leave(Action::Find)) {
                    settle(index);
                }
                return true;
            }
        }
        return false;
    }
    const QString column = quoteName(m_fields[f]);
    // The index-friendly NOCASE look-up first; full folding only when it finds nothing.
    const QStringList tests{QStringLiteral("%1 = ?2 COLLATE NOCASE").arg(column),
                            QStringLiteral("foldeq(%1, ?2)").arg(column)};
    const QString folded = foldCase(value);
    for (const QString& test : tests) {
        QString sql = selectFrom(QStringLiteral("%1, %2").arg(m_rowId, column));
        sql += (m_source.isSearch() ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + test;
        sql += QStringLiteral(" ORDER BY ") + m_rowId;
        Statement st = m_database.connection().prepare(sql);
        st.bind(1, Value(m_source.pattern)).bind(2, Value(value));
        while (st.step()) {
            qint64 index = 0;
            const Value name = st.text(1);
            if (name && foldCase(*name) == folded && inKeys(st.integer(0), &index)) {
                if (leave(Action::Find)) {
                    settle(index);
                }
                return true;
            }
        }
    }
    return false;
}

QStringList Recordset::collectToEnd(int position)
{
    ensureOpen();
    if (position < 0 || position >= m_fields.size()) {
        throw StoreError(QStringLiteral("Item not found in this collection."));
    }
    QStringList values;
    if (eof()) {
        return values;
    }
    const qint64 start = std::max<qint64>(m_pos, 0);
    if (!leave(Action::MoveNext)) {
        return values;
    }
    const QString column = quoteName(m_fields[position]);
    if (!m_keysRead && start == 0) {
        // The whole table from its first record, its row ids not read yet: the one walk in row
        // id order reads them with the values, and the folded names of a unique field.
        const FileMark before = m_database.mark();
        const bool unique = isUniqueField(position);
        std::optional<WalkAhead::Walk> walk;
        if (!m_source.isSearch()) {
            walk = m_database.takeWalkAhead(m_source.table, m_fields[position]);
            if (walk && walk->folded.has_value() != unique) {
                walk.reset();
            }
        }
        if (!walk) {
            Statement st = m_database.connection().prepare(
                selectFrom(QStringLiteral("%1, %2").arg(m_rowId, column)) +
                QStringLiteral(" ORDER BY ") + m_rowId);
            walk = WalkAhead::walk(st, unique);
        }
        m_keys = walk->rowIds;
        m_keysRead = true;
        m_database.rememberWalk(m_source.table, before, std::move(walk->rowIds),
                                std::move(walk->folded));
        settle(recordCount());
        return std::move(walk->names);
    }
    const std::vector<qint64>& all = keys();
    const qint64 firstRow = all[size_t(start)];
    QString sql = selectFrom(QStringLiteral("%1, %2").arg(m_rowId, column));
    sql += (m_source.isSearch() ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
           QStringLiteral("%1 >= ?2 ORDER BY %1").arg(m_rowId);
    Statement st = m_database.connection().prepare(sql);
    st.bind(1, Value(m_source.pattern)).bind(2, firstRow);
    values.reserve(qsizetype(all.size() - size_t(start)));
    // Both the statement and the keys run in row id order, so one pass matches them.
    size_t k = size_t(start);
    while (st.step()) {
        const qint64 rowId = st.integer(0);
        while (k < all.size() && all[k] < rowId) {
            ++k;
        }
        if (k < all.size() && all[k] == rowId && !st.isNull(1)) {
            values << *st.text(1);
        }
    }
    settle(recordCount());
    return values;
}

bool Recordset::scanForExact(const QString& field, const QString& value)
{
    ensureOpen();
    const int f = fieldIndex(field);
    if (f < 0) {
        throw StoreError(QStringLiteral("Item not found in this collection."));
    }
    if (eof()) {
        return false;
    }
    const qint64 start = std::max<qint64>(m_pos, 0);
    QString sql = selectFrom(m_rowId);
    sql += (m_source.isSearch() ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
           // The NOCASE equality can use the name index; only what it finds is compared exactly.
           QStringLiteral("%1 = ?2 COLLATE NOCASE AND %1 = ?2 COLLATE BINARY AND %2 >= ?3 "
                          "ORDER BY %2")
               .arg(quoteName(m_fields[f]), m_rowId);
    Statement st = m_database.connection().prepare(sql);
    st.bind(1, Value(m_source.pattern)).bind(2, Value(value)).bind(3, keyAt(start));
    qint64 found = recordCount();
    while (st.step()) {
        qint64 index = 0;
        if (inKeys(st.integer(0), &index)) {
            found = index;
            break;
        }
    }
    if (found == m_pos && !m_currentDeleted) {
        return true;
    }
    if (leave(Action::MoveNext)) {
        settle(found);
    }
    return found < recordCount();
}

void Recordset::close()
{
    if (!m_open) {
        return;
    }
    leave(Action::Close);
    cancelUpdate();
    m_open = false;
    // The ids may be the database's copy of the table's: this result set lets go of them.
    m_keys = std::make_shared<std::vector<qint64>>();
    m_keysRead = true;
    m_rowLoaded = false;
}

} // namespace store
