#pragma once

#include "RecordSource.h"
#include "Recordset.h"

#include <QStringList>
#include <QVector>
#include <optional>

// A plain model of the site table as the rules describe it: the table's rows, the result set
// over them with its current record and pending edit, the three bound boxes, the name list and
// its selection, and the handlers that keep the list in step (list click, Reposition,
// Validate). It knows no SQL and no widgets. Store failures are ModelError with the text the
// store gives; every message the program would show is collected in messages.
class SiteModel
{
public:
    struct Error
    {
        QString text;
    };
    struct Row
    {
        qint64 id = 0;
        store::Value field[3];
    };

    static constexpr int FieldCount = 3;

    // The table and where it stands.
    QVector<Row> rows;
    QVector<qint64> keys;
    qint64 pos = 0;
    bool currentDeleted = false;
    int editMode = store::EditMode::None;
    std::optional<store::Value> edits[FieldCount];
    qint64 posBeforeAdd = 0;
    // Empty for the whole table, else the text a search source looks for anywhere in Name.
    QString searchText;

    // The boxes Text1 to Text3 and whether the user edited each since the record was shown.
    QString box[FieldCount];
    bool edited[FieldCount] = {false, false, false};

    QStringList list;
    int selected = -1;
    bool suspendSync = false;
    bool open = true;

    // The action the test's own Validate handler puts in place of the next one, or -1.
    int validateOverride = -1;
    QStringList messages;

    // Whether, by the rules, the list still holds exactly the table's non-null names: false
    // after a step that the rules let the list miss (a write by code, a delete, a rename of a
    // record whose name was not listed).
    bool listInStep = true;
    // Whether the selection was last set for the current record's name.
    bool selectionInStep = true;
    // A save was refused during the list click that is running.
    bool saveRefused = false;

    qint64 size() const { return keys.size(); }
    bool eof() const { return pos >= size(); }
    bool bof() const { return pos < 0; }
    bool hasCurrent() const { return !currentDeleted && pos >= 0 && pos < size(); }
    bool anyEdited() const { return edited[0] || edited[1] || edited[2]; }
    QStringList tableNames() const;

    store::Value value(int field) const;
    // The current record's name as the file holds it; there must be a current record.
    store::Value storedName() const { return currentRow().field[0]; }
    void setValue(int field, const store::Value& value);
    void update();
    void cancelUpdate();
    void addNew();
    void remove();
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(qint64 count);
    bool findFirst(int field, const QString& value);
    QStringList collectToEnd();

    // The navigator.
    void refresh();
    // Closes the result set: Validate runs as on any leave.
    void close();
    // Start-up and Open Database: refresh, FillSiteList, refresh, the first entry selected.
    void start();
    void arrow(int action);
    // SiteList::select and the list click it raises.
    void select(int index);

    // Writes by code: what a command does through the result set, raising no event.
    void codeEdit(int field, const store::Value& value);
    void codeAdd(const store::Value& name, const store::Value& address);

private:
    struct ListChange
    {
        int index = -1;
        QString previous;
        bool appended = false;
    };

    const Row& currentRow() const;
    Row* rowById(qint64 id);
    void requireCurrent() const;
    bool inSource(const Row& row) const;
    bool leave(int action);
    int aboutToLeave(int action);
    void perform(int action);
    void moveToEnd(int action);
    void settle(qint64 newPos);
    void repositioned();
    void showCurrent();
    void repositionHandler();
    void listClick();
    void saveFailed(const ListChange& change, const QString& text);
};
