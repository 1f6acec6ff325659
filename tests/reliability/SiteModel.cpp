#include "SiteModel.h"

#include "Database.h"

#include <algorithm>

using namespace store;

namespace {

const QString NoCurrent = QStringLiteral("No current record.");

SiteModel::Error taken(const QString& name)
{
    return {QStringLiteral("The name '%1' is taken: a site of that name, in the same or other "
                           "letter case, is in the table already.")
                .arg(name)};
}

} // namespace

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

SiteModel::Row* SiteModel::rowById(qint64 id)
{
    for (Row& r : rows) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

const SiteModel::Row& SiteModel::currentRow() const
{
    return *std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == keys[pos]; });
}

bool SiteModel::inSource(const Row& row) const
{
    return searchText.isEmpty() ||
           (row.field[0] && foldCase(*row.field[0]).contains(foldCase(searchText)));
}

void SiteModel::requireCurrent() const
{
    if (currentDeleted) {
        throw Error{QStringLiteral("The current record has been deleted.")};
    }
    if (!hasCurrent()) {
        throw Error{NoCurrent};
    }
}

Value SiteModel::value(int field) const
{
    if (editMode == EditMode::AddNew) {
        return edits[field] ? *edits[field] : Value();
    }
    requireCurrent();
    return edits[field] ? *edits[field] : currentRow().field[field];
}

void SiteModel::setValue(int field, const Value& value)
{
    if (editMode == EditMode::None) {
        requireCurrent();
        editMode = EditMode::Editing;
    }
    edits[field] = value;
}

void SiteModel::cancelUpdate()
{
    editMode = EditMode::None;
    for (auto& e : edits) {
        e.reset();
    }
}

void SiteModel::update()
{
    // The name must be unique in the whole table, letter case ignored in every script.
    auto checkName = [this](qint64 except) {
        if (!edits[0] || !*edits[0]) {
            return;
        }
        const QString wanted = foldCase(**edits[0]);
        for (const Row& r : rows) {
            if (r.id != except && r.field[0] && foldCase(*r.field[0]) == wanted) {
                throw taken(**edits[0]);
            }
        }
    };
    if (editMode == EditMode::AddNew) {
        checkName(-1);
        Row row;
        // SQLite's row id for a table without a declared key: one more than the largest.
        row.id = rows.isEmpty() ? 1 : rows.last().id + 1;
        for (int f = 0; f < FieldCount; ++f) {
            row.field[f] = edits[f] ? *edits[f] : Value();
        }
        rows.append(row);
        const bool wasEof = posBeforeAdd >= size();
        keys.append(row.id);
        pos = wasEof ? size() : posBeforeAdd;
        cancelUpdate();
        // The boxes show the record that is current again; no Reposition.
        showCurrent();
        return;
    }
    if (editMode != EditMode::Editing) {
        throw Error{QStringLiteral("Update without AddNew or Edit.")};
    }
    requireCurrent();
    checkName(keys[pos]);
    Row* row = rowById(keys[pos]);
    for (int f = 0; f < FieldCount; ++f) {
        if (edits[f]) {
            row->field[f] = *edits[f];
        }
    }
    cancelUpdate();
}

void SiteModel::addNew()
{
    if (!leave(Action::AddNew)) {
        return;
    }
    cancelUpdate();
    posBeforeAdd = pos;
    editMode = EditMode::AddNew;
    repositioned();
}

void SiteModel::remove()
{
    requireCurrent();
    if (editMode == EditMode::AddNew) {
        throw Error{NoCurrent};
    }
    if (!leave(Action::Delete)) {
        return;
    }
    cancelUpdate();
    const qint64 id = keys[pos];
    rows.erase(std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == id; }));
    keys.remove(pos);
    currentDeleted = true;
}

void SiteModel::moveFirst()
{
    moveToEnd(Action::MoveFirst);
}

void SiteModel::moveLast()
{
    moveToEnd(Action::MoveLast);
}

void SiteModel::moveToEnd(int action)
{
    // MoveFirst and MoveLast fail on an empty result, unless saving a pending new record on
    // the way fills it.
    if (keys.isEmpty() && editMode != EditMode::AddNew) {
        throw Error{NoCurrent};
    }
    if (!leave(action)) {
        return;
    }
    if (keys.isEmpty()) {
        throw Error{NoCurrent};
    }
    settle(action == Action::MoveFirst ? 0 : size() - 1);
}

void SiteModel::moveNext()
{
    // After a delete the next record has taken the deleted one's place.
    const qint64 target = currentDeleted ? pos : pos + 1;
    if (eof() && !currentDeleted) {
        throw Error{NoCurrent};
    }
    if (leave(Action::MoveNext)) {
        settle(std::min(target, size()));
    }
}

void SiteModel::movePrevious()
{
    if (bof()) {
        throw Error{NoCurrent};
    }
    if (leave(Action::MovePrevious)) {
        settle(pos - 1);
    }
}

void SiteModel::move(qint64 count)
{
    if (count == 0 && !currentDeleted) {
        return;
    }
    if (!hasCurrent() && !currentDeleted) {
        throw Error{NoCurrent};
    }
    const qint64 from = currentDeleted && count > 0 ? pos - 1 : pos;
    if (leave(Action::MoveNext)) {
        settle(std::clamp<qint64>(from + count, -1, size()));
    }
}

bool SiteModel::findFirst(int field, const QString& value)
{
    const QString wanted = foldCase(value);
    for (qint64 i = 0; i < size(); ++i) {
        const Row& r = *rowById(keys[i]);
        if (inSource(r) && r.field[field] && foldCase(*r.field[field]) == wanted) {
            if (leave(Action::Find)) {
                settle(i);
            }
            return true;
        }
    }
    return false;
}

QStringList SiteModel::collectToEnd()
{
    QStringList names;
    if (eof()) {
        return names;
    }
    const qint64 start = std::max<qint64>(pos, 0);
    if (!leave(Action::MoveNext)) {
        return names;
    }
    for (qint64 i = start; i < size(); ++i) {
        const Row& r = *rowById(keys[i]);
        if (inSource(r) && r.field[0]) {
            names << *r.field[0];
        }
    }
    settle(size());
    return names;
}

bool SiteModel::leave(int action)
{
    const int chosen = aboutToLeave(action);
    if (chosen == action) {
        return true;
    }
    // The move a list click asked for may not happen; another one may, and its Reposition
    // then selects again.
    selectionInStep = false;
    if (chosen != Action::Cancel) {
        perform(chosen);
    }
    return false;
}

int SiteModel::aboutToLeave(int action)
{
    const bool save = anyEdited();
    int chosen = action;
    // The site directory's Validate handler.
    ListChange change;
    if (save) {
        if (editMode == EditMode::AddNew) {
            list.append(box[0]);
            change.appended = true;
            chosen = Action::MoveLast;
            // The new record is saved with the boxes that were edited; an unedited name box
            // leaves the name null while the list gets the box's text.
            if (!edited[0]) {
                listInStep = false;
            }
        } else {
            try {
                if (const Value stored = value(0)) {
                    const int index = int(list.indexOf(*stored));
                    if (index >= 0) {
                        change = {index, list[index], false};
                        list[index] = box[0];
                    } else if (edited[0]) {
                        listInStep = false;
                    }
                } else if (edited[0]) {
                    // A record without a name has no entry to rewrite.
                    listInStep = false;
                }
            } catch (const Error&) {
            }
        }
    }
    // The test's own handler, connected after the site directory's.
    if (validateOverride >= 0) {
        chosen = validateOverride;
        validateOverride = -1;
    }
    if (save) {
        try {
            for (int f = 0; f < FieldCount; ++f) {
                if (edited[f]) {
                    setValue(f, box[f]);
                }
            }
            update();
        } catch (const Error& e) {
            if (editMode == EditMode::Editing) {
                cancelUpdate();
            }
            saveFailed(change, e.text);
            return Action::Cancel;
        }
        for (bool& e : edited) {
            e = false;
        }
    }
    return chosen;
}

void SiteModel::saveFailed(const ListChange& change, const QString& text)
{
    if (change.appended && !list.isEmpty()) {
        list.removeLast();
    } else if (change.index >= 0) {
        list[change.index] = change.previous;
    }
    messages << QStringLiteral("The change could not be saved.\n%1").arg(text);
    // The move that asked for the save does not happen.
    selectionInStep = false;
    saveRefused = true;
}

void SiteModel::perform(int action)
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

void SiteModel::settle(qint64 newPos)
{
    cancelUpdate();
    pos = newPos;
    currentDeleted = false;
    repositioned();
}

void SiteModel::repositioned()
{
    showCurrent();
    repositionHandler();
}

void SiteModel::showCurrent()
{
    const bool shown = hasCurrent() || editMode == EditMode::AddNew;
    for (int f = 0; f < FieldCount; ++f) {
        Value v;
        if (shown) {
            try {
                v = value(f);
            } catch (const Error&) {
            }
        }
        box[f] = v.value_or(QString());
        edited[f] = false;
    }
}

void SiteModel::repositionHandler()
{
    if (suspendSync) {
        return;
    }
    Value name;
    try {
        name = value(0);
    } catch (const Error&) {
        return;
    }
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
    if (selected < 0) {
        return;
    }
    // Whatever the store throws here ends the click quietly.
    saveRefused = false;
    try {
        (void)findFirst(0, list[selected]);
    } catch (const Error&) {
    }
    if (saveRefused) {
        // The record did not change: the selection goes back to the entry of the record that
        // is still shown, or to none.
        int still = -1;
        try {
            if (const store::Value name = value(0)) {
                still = int(list.indexOf(*name));
            }
        } catch (const Error&) {
        }
        selected = still;
        selectionInStep = still >= 0;
    }
}

void SiteModel::close()
{
    (void)leave(Action::Close);
    cancelUpdate();
    open = false;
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
    if (open) {
        (void)aboutToLeave(Action::Close);
    }
    open = true;
    keys.clear();
    for (const Row& r : rows) {
        if (inSource(r)) {
            keys.append(r.id);
        }
    }
    pos = 0;
    currentDeleted = false;
    cancelUpdate();
    repositioned();
}

void SiteModel::arrow(int action)
{
    try {
        const qint64 count = size();
        const bool atFirst = count == 0 || pos == 0;
        const bool atLast = count == 0 || pos == count - 1;
        const bool pending = editMode == EditMode::AddNew;
        // The arrows stop at the first and last record; what was typed is still saved there.
        if (!pending && ((action == Action::MovePrevious && atFirst) ||
                         (action == Action::MoveNext && atLast))) {
            if (anyEdited()) {
                (void)aboutToLeave(Action::Close);
            }
            return;
        }
        if (count == 0 && !pending) {
            return;
        }
        switch (action) {
        case Action::MoveFirst:
            moveFirst();
            break;
        case Action::MoveLast:
            moveLast();
            break;
        case Action::MovePrevious:
            if (pending || bof() || pos == 0) {
                moveFirst();
            } else {
                movePrevious();
            }
            break;
        case Action::MoveNext:
            if (pending || eof() || pos >= count - 1) {
                moveLast();
            } else {
                moveNext();
            }
            break;
        default:
            break;
        }
    } catch (const Error& e) {
        messages << e.text;
    }
}

void SiteModel::codeEdit(int field, const Value& value)
{
    const bool wasCurrentName = field == 0 && hasCurrent();
    setValue(field, value);
    try {
        update();
    } catch (const Error&) {
        // A refused edit of a stored record is dropped; a new record stays pending.
        if (editMode == store::EditMode::Editing) {
            cancelUpdate();
        }
        throw;
    }
    if (field == 0) {
        listInStep = false;
        if (wasCurrentName) {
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
