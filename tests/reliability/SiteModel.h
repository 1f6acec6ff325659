#pragma once

#include "Recordset.h"

#include <QStringList>
#include <QVector>
#include <optional>

// The site table as its user sees it, written from the rules and not from the store: the rows
// of the file, the records the navigator walks with where it stands among them, the change
// pending on the current record, the three boxes, the name list with its selection, and what
// happens when a record is left (the Validate rules). It knows no SQL and no widgets. A refused
// step throws Error with the text the program gives; every message the program would show is
// collected in messages.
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

    // The file's rows, in the order they were added.
    QVector<Row> rows;
    // The ids of the records the navigator walks, in the file's order, and where it stands:
    // -1 before the first, walk.size() past the last.
    QVector<qint64> walk;
    qint64 pos = 0;
    // The record at pos was just deleted: nothing is current until the next move.
    bool currentDeleted = false;
    // The change pending on the current record, or the new record begun, with what was set.
    int editMode = store::EditMode::None;
    std::optional<store::Value> pending[FieldCount];
    // Where the navigator stood when the new record was begun; it stands there again after.
    qint64 posBeforeAdd = 0;
    // Empty for the whole table, else the text a search looks for anywhere in Name.
    QString searchText;

    // The boxes Text1 to Text3 and whether the user edited each since the record was shown.
    QString box[FieldCount];
    bool edited[FieldCount] = {false, false, false};

    QStringList list;
    int selected = -1;
    bool suspendSync = false;
    bool open = true;

    // The action the test's own Validate handler puts in place of the next one, if any.
    std::optional<store::Action> validateOverride;
    QStringList messages;

    // Whether, by the rules, the list still holds exactly the table's non-null names: false
    // after a step that the rules let the list miss (a write by code, a delete, a rename of a
    // record whose name was not listed).
    bool listInStep = true;
    // Whether the selection was last set for the current record's name.
    bool selectionInStep = true;

    qint64 size() const { return walk.size(); }
    bool eof() const { return pos >= size(); }
    bool bof() const { return pos < 0; }
    bool hasCurrent() const { return !currentDeleted && pos >= 0 && pos < size(); }
    bool anyEdited() const { return edited[0] || edited[1] || edited[2]; }
    bool editHasRecord() const { return hasCurrent() || editMode == store::EditMode::AddNew; }
    QStringList tableNames() const;

    // A field of the current record as it reads now: the pending value where one was set.
    store::Value value(int field) const;
    // The current record's name as the file holds it; there must be a current record.
    store::Value storedName() const { return row(walk[pos])->field[0]; }
    void setValue(int field, const store::Value& value);
    void update();
    void cancelUpdate();
    void addNew();
    void remove();
    void moveFirst() { go(Move::First); }
    void moveLast() { go(Move::Last); }
    void moveNext() { go(Move::Next); }
    void movePrevious() { go(Move::Previous); }
    void move(qint64 count) { go(Move::By, count); }
    bool findFirst(int field, const QString& value);
    QStringList collectToEnd();

    // The navigator.
    void refresh();
    // Closes the result set: Validate runs as on any leave.
    void close();
    // Saves what was typed as on a close; false when the save was refused or Validate
    // cancelled it.
    bool saveEdits();
    // Start-up and Open Database: refresh, FillSiteList, refresh, the first entry selected.
    void start();
    // One of the navigator's four arrows.
    void arrow(store::Action action);
    // SiteList::select and the list click it raises.
    void select(int index);

    // Writes by code: what a command does through the result set, raising no event.
    void codeEdit(int field, const store::Value& value);
    void codeAdd(const store::Value& name, const store::Value& address);

private:
    enum class Move { First, Last, Next, Previous, By };

    Row* row(qint64 id);
    const Row* row(qint64 id) const;
    bool inSearch(const Row& r) const;
    [[noreturn]] void refuse() const;
    void dropPending();

    // A move as the user asks for it: refused where the rules refuse it, else the record is
    // left and the navigator lands where the move goes.
    void go(Move move, qint64 count = 0);
    // Leaving the current record for an action: Validate decides. True when the action goes
    // ahead; when Validate chose another move, that move has been made instead.
    bool leaveFor(store::Action action);
    // What Validate does: the list follows the edited name box, the test's handler may choose
    // another action, the edited boxes are saved. Returns the action chosen, Cancel when the
    // save was refused.
    store::Action validate(store::Action action);
    void landOn(qint64 newPos);
    void showRecord();
    // Reposition: the list selects the first entry of the current name.
    void followInList();
    void listClick();

    // A save was refused during the list click that is running.
    bool m_saveRefused = false;
    // What the running Validate did to the list, undone when its save is refused.
    struct ListChange
    {
        int index = -1;
        QString previous;
        bool appended = false;
    } m_change;
};
