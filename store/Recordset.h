#pragma once

#include "Database.h"
#include "RecordSource.h"
#include "Sqlite.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace store {

// What the navigator is about to do when the current record is left; a validate handler may
// change it. Cancel stops the action.
enum class Action : int {
    Cancel = 0,
    MoveFirst = 1,
    MovePrevious = 2,
    MoveNext = 3,
    MoveLast = 4,
    AddNew = 5,
    Update = 6,
    Delete = 7,
    Find = 8,
    Close = 10,
};

// Edit modes of the current record.
namespace EditMode {
constexpr int None = 0;
constexpr int Editing = 1;
constexpr int AddNew = 2;
} // namespace EditMode

// Told by the result set when the current record is about to be left and when another
// record has become current. The navigator listens.
class RecordsetListener
{
public:
    virtual ~RecordsetListener() = default;
    // Returns the action to perform instead (or the same one, or Action::Cancel).
    virtual Action aboutToLeave(Action action) = 0;
    virtual void repositioned() = 0;
    // A new record was saved and the record current before it was begun is current again,
    // with no move: what shows the current record must show that one again.
    virtual void currentRestored() = 0;
};

// Why a record that was shown can no longer be read or saved.
QString missingRecordText();

// The records of a source, in the table's natural (insertion) order. Only the row ids are
// held; the current row is read when it is asked for. Every failure throws StoreError.
class Recordset
{
public:
    Recordset(Database& database, RecordSource source);
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    ~Recordset();

    void setListener(RecordsetListener* listener) { m_listener = listener; }
    const RecordSource& source() const { return m_source; }
    Database& database() { return m_database; }

    const QStringList& fieldNames() const { return m_fields; }
    // The position of a field, letter case ignored; -1 when there is none.
    int fieldIndex(const QString& name) const;

    // The current record's value (the edited value while an edit is pending). A stored value
    // longer than the store reads throws ValueTooLongError; the record's other fields read.
    Value value(const QString& field) const;
    Value value(int position) const;
    // The same, as a plain query: none when there is no current record to read (the result set
    // closed, before the first or past the last record, the current one deleted) or no such
    // field. Throws StoreError only when reading the row fails.
    std::optional<Value> currentValue(const QString& field) const;
    std::optional<Value> currentValue(int position) const;
    // Whether the stored value of a field could not be opened by its codec.
    bool isUnreadable(const QString& field) const;
    void setValue(const QString& field, const Value& value);

    int editMode() const { return m_editMode; }
    void addNew();
    // Saves the new record or the edit; throws StoreError. A refused new record stays pending,
    // a refused edit of a stored record is dropped (the fields read the values read before
    // again). An edit of a record that no longer holds what was read throws
    // ChangedElsewhereError and changes nothing.
    void update();
    void cancelUpdate();
    void remove();

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(qint64 count);
    bool eof() const;
    bool bof() const { return m_pos < 0; }
    bool hasCurrent() const;
    qint64 recordCount() const;
    qint64 position() const { return m_pos; }

    // Makes current the first record whose field equals the value, letter case ignored.
    // Returns false, leaving the position alone, when none does.
    bool findFirst(const QString& field, const QString& value);
    qint64 currentRowId() const;
    bool moveToRowId(qint64 rowId);
    // Makes current the first record whose fields hold the values, letter case ignored (a null
    // value matches a null field). Through the file's indexes where they serve, without a walk
    // of the table. Returns false, leaving the position alone, when none does.
    bool findByFields(const QStringList& fields, const QList<Value>& values);
    // Whether a record other than exceptRowId holds the value in a field that must be unique
    // ignoring letter case (the site name); false for every other field.
    bool isTaken(const QString& field, const Value& value, qint64 exceptRowId = -1);

    // Walks from the current record to the end in one statement: the non-null values of the
    // field at that position, in order. Leaves the result set at EOF.
    QStringList collectToEnd(int position);
    // Walks from the current record towards the end and stops on the first record whose field
    // equals the value exactly (letter case counts): true there, false at EOF.
    bool scanForExact(const QString& field, const QString& value);

    void close();
    bool isOpen() const { return m_open; }

    // The current record's values as the file held them when they were read, by field name in
    // small letters; empty when the record has not been read.
    QHash<QString, StoredValue> readValues() const;
    // Takes over what another result set of the same table read of the current record
    // (readValues), one on the file this one's file replaced: a save then changes the record
    // only while this file's row still holds what the user was shown there. A field that was
    // not read there is not compared. Throws StoreError without a current record.
    void compareWith(const QHash<QString, StoredValue>& shown);

private:
    void ensureOpen() const;
    void requireCurrent() const;
    // Tells the listener; returns true when the requested action should go ahead.
    bool leave(Action action);
    // Saves the new record or the edit; throws StoreError, leaving both pending.
    void write();
    void perform(Action action);
    void moveToEnd(Action action);
    void settle(qint64 pos);
    void loadRow() const;
    void loadFieldByField(const QString& tooLongText) const;
    // The row ids of the records in natural order, read on first use.
    void readKeys() const;
    std::vector<qint64>& keys() const;
    // The row ids, for this result set to change: shared with none but the database's copy of
    // the table's ids.
    std::vector<qint64>& ownKeys();
    // Whether the field must be unique ignoring letter case, and the table's folded names
    // are kept for it.
    bool isUniqueField(int field) const;
    bool isEmpty() const;
    // Whether a position holds a record, and its row id; position 0 of a whole table needs no
    // walk of the row ids.
    bool inRange(qint64 pos) const;
    qint64 keyAt(qint64 pos) const;
    QString selectFrom(const QString& what) const;
    // The values of the fields a codec binds its values to, read through valueAt(position).
    QList<Value> boundValues(const FieldCodec& codec,
                             const std::function<Value(int)>& valueAt) const;
    bool inKeys(qint64 rowId, qint64* index = nullptr) const;
    // The rows whose field, unique ignoring letter case, folds as the value does, in row id
    // order; through the file's name index and the folded names, without a walk.
    std::vector<qint64> rowsFoldingTo(int field, const QString& value);
    void checkUnique(int field, const Value& value, qint64 exceptRowId);

    Database& m_database;
    RecordSource m_source;
    // How the statements name the row ids (a column of the table may be called rowid).
    QString m_rowId;
    QStringList m_fields;
    // Read at once for a search; for a whole table only when a record past the first is
    // needed, m_firstKey standing in until then. A whole table's are the database's own copy
    // when it has one: a reload after our own write reads nothing again.
    mutable std::shared_ptr<std::vector<qint64>> m_keys = std::make_shared<std::vector<qint64>>();
    mutable bool m_keysRead = false;
    std::optional<qint64> m_firstKey;
    qint64 m_pos = 0;
    bool m_open = true;
    bool m_currentDeleted = false;
    int m_editMode = EditMode::None;
    QVector<std::optional<Value>> m_edit;
    qint64 m_posBeforeAdd = 0;
    mutable bool m_rowLoaded = false;
    mutable QVector<Value> m_row;
    // The current row's values as the file held them when read (empty where one could not be
    // read): a save changes the row only while it still holds them.
    mutable QVector<StoredValue> m_read;
    mutable QVector<bool> m_unreadable;
    // Fields of the loaded row whose value is longer than the store reads, and why.
    mutable QSet<int> m_tooLong;
    mutable QString m_tooLongText;
    RecordsetListener* m_listener = nullptr;
    bool m_inEvent = false;
};

} // namespace store
