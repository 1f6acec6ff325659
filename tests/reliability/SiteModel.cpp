#include "SiteModel.h"

#include "Database.h"

#include <algorithm>

using namespace store;

namespace {

const QString NoCurrent = QStringLiteral("No current record.");

QString taken(const QString& name)
{
    return QStringLiteral("The name '%1' is taken: a site of that name, in the same or other "
                          "letter case, is in the table already.")
        .arg(name);
}

bool sameName(const Value& a, const QString& b)
{
    return a && foldCase(*a) == foldCase(b);
}

} // namespace

// The file and the records walked.

QStringList SiteModel::tableNames() const
{
    QStringList names;
    for (const Row& r : rows) {
        if (r.field[0]) {
            names << *r.field[0];
        }
    }
    return names;
}

SiteModel::Row* SiteModel::row(qint64 id)
{
    auto it = std::find_if(rows.begin(), rows.end(), [id](const Row& r) { return r.id == id; });
    return it == rows.end() ? nullptr : &*it;
}

const SiteModel::Row* SiteModel::row(qint64 id) const
{
    return const_cast<SiteModel*>(this)->row(id);
}

bool SiteModel::inSearch(const Row& r) const
{
    return searchText.isEmpty() ||
           (r.field[0] && foldCase(*r.field[0]).contains(foldCase(searchText)));
}

// The current record.

void SiteModel::refuse() const
{
    throw Error{currentDeleted ? QStringLiteral("The current record has been deleted.")
                               : NoCurrent};
}

Value SiteModel::value(int field) const
{
    // A new record reads what was set on it, nothing else.
    if (editMode == EditMode::AddNew) {
        return pending[field].value_or(Value());
    }
    if (!hasCurrent()) {
        refuse();
    }
    return pending[field].value_or(row(walk[pos])->field[field]);
}

void SiteModel::setValue(int field, const Value& value)
{
    if (editMode == EditMode::None) {
        if (!hasCurrent()) {
            refuse();
        }
        editMode = EditMode::Editing;
    }
    pending[field] = value;
}

void SiteModel::dropPending()
{
    editMode = EditMode::None;
    for (auto& p : pending) {
        p.reset();
    }
}

void SiteModel::cancelUpdate()
{
    dropPending();
}

void SiteModel::update()
{
    if (editMode == EditMode::None) {
        throw Error{QStringLiteral("Update without AddNew or Edit.")};
    }
    const bool adding = editMode == EditMode::AddNew;
    if (!adding && !hasCurrent()) {
        refuse();
    }
    // No two sites share a name, whatever the letter case.
    const qint64 self = adding ? -1 : walk[pos];
    if (pending[0] && *pending[0]) {
        for (const Row& r : rows) {
            if (r.id != self && sameName(r.field[0], **pending[0])) {
                throw Error{taken(**pending[0])};
            }
        }
    }
    if (!adding) {
        Row* r = row(self);
        for (int f = 0; f < FieldCount; ++f) {
            if (pending[f]) {
                r->field[f] = *pending[f];
            }
        }
        dropPending();
        return;
    }
    // A new record goes to the end of the file and of the walk, with the id the file gives
    // (one past the largest); the navigator stands where it stood before, or past the end
    // again if it stood there.
    Row added;
    for (const Row& r : rows) {
        added.id = std::max(added.id, r.id);
    }
    ++added.id;
    for (int f = 0; f < FieldCount; ++f) {
        added.field[f] = pending[f].value_or(Value());
    }
    const bool stoodPastEnd = posBeforeAdd >= size();
    rows.append(added);
    walk.append(added.id);
    pos = stoodPastEnd ? size() : posBeforeAdd;
    dropPending();
    // The boxes show that record again; it is no move, so no Reposition.
    showRecord();
}

void SiteModel::addNew()
{
    if (!leaveFor(Action::AddNew)) {
        return;
    }
    dropPending();
    posBeforeAdd = pos;
    editMode = EditMode::AddNew;
    showRecord();
    followInList();
}

void SiteModel::remove()
{
    if (!hasCurrent()) {
        refuse();
    }
    // A new record not yet saved cannot be deleted.
    if (editMode == EditMode::AddNew) {
        throw Error{NoCurrent};
    }
    if (!leaveFor(Action::Delete)) {
        return;
    }
    dropPending();
    const qint64 id = walk[pos];
    rows.erase(std::find_if(rows.begin(), rows.end(), [id](const Row& r) { return r.id == id; }));
    walk.remove(pos);
    currentDeleted = true;
}

// Moves.

void SiteModel::go(Move move, qint64 count)
{
    const bool adding = editMode == EditMode::AddNew;
    switch (move) {
    case Move::First:
    case Move::Last: {
        // Nothing to go to, unless the new record, saved on leaving, is something.
        if (walk.isEmpty() && !adding) {
            throw Error{NoCurrent};
        }
        if (!leaveFor(move == Move::First ? Action::MoveFirst : Action::MoveLast)) {
            return;
        }
        if (walk.isEmpty()) {
            throw Error{NoCurrent};
        }
        landOn(move == Move::First ? 0 : size() - 1);
        return;
    }
    case Move::Next: {
        if (eof() && !currentDeleted) {
            throw Error{NoCurrent};
        }
        // After a delete the next record stands where the deleted one stood.
        const qint64 to = currentDeleted ? pos : pos + 1;
        if (leaveFor(Action::MoveNext)) {
            landOn(std::min(to, size()));
        }
        return;
    }
    case Move::Previous:
        if (bof()) {
            throw Error{NoCurrent};
        }
        // One back from where the record stands once it is saved.
        if (leaveFor(Action::MovePrevious)) {
            landOn(pos - 1);
        }
        return;
    case Move::By: {
        if (count == 0 && !currentDeleted) {
            return;
        }
        if (!hasCurrent() && !currentDeleted) {
            throw Error{NoCurrent};
        }
        // After a delete, counting forward starts from the record before the gap.
        const qint64 from = currentDeleted && count > 0 ? pos - 1 : pos;
        if (leaveFor(Action::MoveNext)) {
            landOn(std::clamp<qint64>(from + count, -1, size()));
        }
        return;
    }
    }
}

bool SiteModel::findFirst(int field, const QString& value)
{
    for (qint64 i = 0; i < size(); ++i) {
        const Row& r = *row(walk[i]);
        if (inSearch(r) && sameName(r.field[field], value)) {
            if (leaveFor(Action::Find)) {
                landOn(i);
            }
            return true;
        }
    }
    return false;
}

QStringList SiteModel::collectToEnd()
{
    if (eof()) {
        return {};
    }
    const qint64 from = std::max<qint64>(pos, 0);
    if (!leaveFor(Action::MoveNext)) {
        return {};
    }
    QStringList names;
    for (qint64 i = from; i < size(); ++i) {
        const Row& r = *row(walk[i]);
        if (inSearch(r) && r.field[0]) {
            names << *r.field[0];
        }
    }
    landOn(size());
    return names;
}

void SiteModel::landOn(qint64 newPos)
{
    dropPending();
    pos = newPos;
    currentDeleted = false;
    showRecord();
    followInList();
}

// Leaving a record.

bool SiteModel::leaveFor(Action action)
{
    const Action chosen = validate(action);
    if (chosen == action) {
        return true;
    }
    // The move asked for does not happen; the one Validate chose does, as if asked for.
    selectionInStep = false;
    switch (chosen) {
    case Action::MoveFirst:
        go(Move::First);
        break;
    case Action::MovePrevious:
        go(Move::Previous);
        break;
    case Action::MoveNext:
        go(Move::Next);
        break;
    case Action::MoveLast:
        go(Move::Last);
        break;
    default:
        break;
    }
    return false;
}

Action SiteModel::validate(Action action)
{
    const bool save = anyEdited();
    Action chosen = action;
    m_change = {};
    // The site directory's handler: the list takes the name box's text before the save.
    if (save && editMode == EditMode::AddNew) {
        // A new record's name is appended, and the navigator then goes to it.
        list.append(box[0]);
        m_change.appended = true;
        chosen = Action::MoveLast;
        // Saved with only the edited boxes, the record keeps a null name the list lacks.
        if (!edited[0]) {
            listInStep = false;
        }
    } else if (save) {
        // A stored record's entry is rewritten; a record without a listed name has none.
        Value name;
        const bool readable = hasCurrent();
        if (readable) {
            name = value(0);
        }
        const int index = name ? int(list.indexOf(*name)) : -1;
        if (index >= 0) {
            m_change.index = index;
            m_change.previous = list[index];
            list[index] = box[0];
        } else if (readable && edited[0]) {
            listInStep = false;
        }
    }
    // The test's own handler runs after the directory's.
    if (validateOverride) {
        chosen = *validateOverride;
        validateOverride.reset();
    }
    if (!save) {
        return chosen;
    }
    try {
        for (int f = 0; f < FieldCount; ++f) {
            if (edited[f]) {
                setValue(f, box[f]);
            }
        }
        update();
    } catch (const Error& e) {
        // A refused edit of a stored record is dropped; a new record stays pending. The list
        // is put back, the message shown, and nothing moves.
        if (editMode == EditMode::Editing) {
            dropPending();
        }
        if (m_change.appended && !list.isEmpty()) {
            list.removeLast();
        } else if (m_change.index >= 0) {
            list[m_change.index] = m_change.previous;
        }
        messages << QStringLiteral("The change could not be saved.\n%1").arg(e.text);
        selectionInStep = false;
        m_saveRefused = true;
        // Text typed where no record is shown has no record to go to, now or later: told once,
        // it is dropped and the action goes on.
        if (!editHasRecord()) {
            showRecord();
            return chosen;
        }
        return Action::Cancel;
    }
    for (bool& e : edited) {
        e = false;
    }
    return chosen;
}

// What the user sees of the record and the list.

void SiteModel::showRecord()
{
    const bool shown = hasCurrent() || editMode == EditMode::AddNew;
    for (int f = 0; f < FieldCount; ++f) {
        box[f] = shown ? value(f).value_or(QString()) : QString();
        edited[f] = false;
    }
}

void SiteModel::followInList()
{
    if (suspendSync || !(hasCurrent() || editMode == EditMode::AddNew)) {
        return;
    }
    const Value name = value(0);
    if (!name) {
        return;
    }
    selectionInStep = true;
    const int index = int(list.indexOf(*name));
    if (index >= 0) {
        select(index);
    }
}

void SiteModel::select(int index)
{
    if (index < 0 || index >= list.size()) {
        selected = -1;
        return;
    }
    if (selected == index) {
        return;
    }
    selected = index;
    listClick();
}

void SiteModel::listClick()
{
    // The click goes to the first record of that name; whatever is refused ends it quietly.
    m_saveRefused = false;
    try {
        (void)findFirst(0, list[selected]);
    } catch (const Error&) {
    }
    if (m_saveRefused) {
        // The record shown did not change: the selection goes back to its entry, or to none.
        int still = -1;
        if (hasCurrent() || editMode == EditMode::AddNew) {
            if (const Value name = value(0)) {
                still = int(list.indexOf(*name));
            }
        }
        selected = still;
        selectionInStep = still >= 0;
    }
}

// The navigator and start-up.

void SiteModel::close()
{
    (void)leaveFor(Action::Close);
    dropPending();
    open = false;
}

bool SiteModel::saveEdits()
{
    if (!open || !anyEdited()) {
        return true;
    }
    // Text typed with no record shown has nowhere to go and holds nothing up.
    if (!editHasRecord()) {
        (void)validate(Action::Close);
        showRecord();
        return true;
    }
    return validate(Action::Close) != Action::Cancel && !anyEdited();
}

void SiteModel::start()
{
    suspendSync = true;
    searchText.clear();
    refresh();
    list += collectToEnd();
    refresh();
    suspendSync = false;
    select(0);
}

void SiteModel::refresh()
{
    // What was typed is saved first; nothing Validate chooses happens. A refused save keeps
    // the result set and the edit.
    if (open) {
        const bool kept = anyEdited() && editHasRecord();
        if (validate(Action::Close) == Action::Cancel && kept && anyEdited()) {
            throw Error{QStringLiteral("The change could not be saved.")};
        }
    }
    open = true;
    walk.clear();
    for (const Row& r : rows) {
        if (inSearch(r)) {
            walk.append(r.id);
        }
    }
    pos = 0;
    currentDeleted = false;
    dropPending();
    showRecord();
    followInList();
}

void SiteModel::arrow(Action action)
{
    try {
        const qint64 count = size();
        const bool adding = editMode == EditMode::AddNew;
        // The arrows stop at the first and last record; what was typed is still saved there.
        const bool atFirst = count == 0 || pos == 0;
        const bool atLast = count == 0 || pos == count - 1;
        if (!adding && ((action == Action::MovePrevious && atFirst) ||
                        (action == Action::MoveNext && atLast))) {
            (void)saveEdits();
            return;
        }
        if (count == 0 && !adding) {
            return;
        }
        // From a new record, or from off the end they point to, the arrows go to that end.
        switch (action) {
        case Action::MoveFirst:
            go(Move::First);
            break;
        case Action::MoveLast:
            go(Move::Last);
            break;
        case Action::MovePrevious:
            go(adding || pos <= 0 ? Move::First : Move::Previous);
            break;
        case Action::MoveNext:
            go(adding || pos >= count - 1 ? Move::Last : Move::Next);
            break;
        default:
            break;
        }
    } catch (const Error& e) {
        messages << e.text;
    }
}

// Writes by code.

void SiteModel::codeEdit(int field, const Value& value)
{
    const bool renamesCurrent = field == 0 && hasCurrent();
    setValue(field, value);
    try {
        update();
    } catch (const Error&) {
        // A refused edit of a stored record is dropped; a new record stays pending.
        if (editMode == EditMode::Editing) {
            dropPending();
        }
        throw;
    }
    // No event follows a write by code: the list does not learn of a new name.
    if (field == 0) {
        listInStep = false;
        if (renamesCurrent) {
            selectionInStep = false;
        }
    }
}

void SiteModel::codeAdd(const Value& name, const Value& address)
{
    addNew();
    if (editMode != EditMode::AddNew) {
        throw Error{QStringLiteral("No new record could be begun.")};
    }
    setValue(0, name);
    setValue(1, address);
    update();
    if (name) {
        listInStep = false;
    }
}
