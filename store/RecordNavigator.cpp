#include "RecordNavigator.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace store {

namespace {

// Draws a navigator arrow: a triangle pointing left or right, with a bar for first and last.
QIcon arrowIcon(bool right, bool bar)
{
    // Drawn for the screen's pixels, so that the arrows stay sharp at any scale factor.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(16, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const qreal tip = right ? 12 : 4;
    const qreal base = right ? 6 : 10;
    p.drawPolygon(QPolygonF{QPointF(base, 3), QPointF(tip, 8), QPointF(base, 13)});
    if (bar) {
        p.drawRect(QRectF(right ? 12 : 2.5, 3, 1.5, 10));
    }
    return QIcon(pixmap);
}

// A navigator arrow draws its pressed and released look with the rest of the window on the
// next pass of the event loop, instead of sending each to the screen at once: a click then
// shows the released arrow and the new record in one drawing.
class ArrowButton : public QToolButton
{
public:
    explicit ArrowButton(QWidget* parent) : QToolButton(parent)
    {
        // Released is raised after the button's own drawing and before clicked, so that the
        // move (and any message it shows) runs with the arrow drawn as usual.
        connect(this, &QAbstractButton::released, this, [this] { setUpdatesEnabled(true); });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        setUpdatesEnabled(false);
        QToolButton::mousePressEvent(event);
        setUpdatesEnabled(true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        setUpdatesEnabled(false);
        QToolButton::mouseReleaseEvent(event);
        setUpdatesEnabled(true);
    }
};

// Gives a text box a new text and leaves it as QPlainTextEdit::setPlainText would: the cursor
// at the start and the box scrolled to it, no step to undo, one change signal. setPlainText
// lays the text out three times, and a text's lines let go of their shaped glyphs after each
// layout, so that every later cursor look-up and drawing shapes the text again; here the text
// is laid out once, in one edit, and its lines keep their glyphs for the drawing.
void replacePlainText(QPlainTextEdit* box, const QString& text)
{
    // Back to the first line while the lines scrolled past are still there to measure.
    box->verticalScrollBar()->setValue(0);
    QTextDocument* document = box->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor whole(document);
    whole.beginEditBlock();
    // Within an edit block, placing a cursor lays nothing out.
    whole.setPosition(document->characterCount() - 1, QTextCursor::KeepAnchor);
    whole.insertText(text);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        block.layout()->setCacheEnabled(true);
    }
    whole.endEditBlock();
    document->setUndoRedoEnabled(undo);
    box->setTextCursor(QTextCursor(document));
}

QToolButton* makeArrow(QWidget* parent, const char* name, const QString& label, bool right,
                       bool bar)
{
    auto* button = new ArrowButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(arrowIcon(right, bar));
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setAutoRaise(false);
    return button;
}

// The caption between the arrows, which the row gives whatever room the arrows leave. Empty
// (as in the Lite strip, whose window caption names the site) it asks for no room of its own:
// measuring its empty line would look up its font, and the font set-up of a face that shows
// nothing is a good part of a start.
class CaptionPanel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return text().isEmpty() ? QSize() : QLabel::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        return text().isEmpty() ? QSize() : QLabel::minimumSizeHint();
    }
};

} // namespace

RecordNavigator::RecordNavigator(QWidget* parent)
    : QWidget(parent), m_first(makeArrow(this, "First", tr("First record"), false, true)),
      m_previous(makeArrow(this, "Previous", tr("Previous record"), false, false)),
      m_next(makeArrow(this, "Next", tr("Next record"), true, false)),
      m_last(makeArrow(this, "Last", tr("Last record"), true, true)), m_caption(new CaptionPanel(this))
{
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_first);
    row->addWidget(m_previous);
    row->addWidget(m_caption, 1);
    row->addWidget(m_next);
    row->addWidget(m_last);
    connect(m_first, &QToolButton::clicked, this, [this] { arrow(Action::MoveFirst); });
    connect(m_previous, &QToolButton::clicked, this, [this] { arrow(Action::MovePrevious); });
    connect(m_next, &QToolButton::clicked, this, [this] { arrow(Action::MoveNext); });
    connect(m_last, &QToolButton::clicked, this, [this] { arrow(Action::MoveLast); });
    setAccessibleName(tr("Record navigator"));
}

RecordNavigator::~RecordNavigator()
{
    // The result set goes before the database it reads from.
    m_recordset.reset();
    m_database.reset();
}

void RecordNavigator::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}
QString RecordNavigator::caption() const
{
    return m_caption->text();
}

void RecordNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void RecordNavigator::layoutButtons()
{
    // Square arrows, as tall as the bar.
    for (QToolButton* b : {m_first, m_previous, m_next, m_last}) {
        b->setFixedSize(height(), height());
    }
}

void RecordNavigator::openSource(const QString& databaseName, const RecordSource& source)
{
    const QString previousName = m_databaseName;
    const RecordSource previousSource = m_recordSource;
    m_databaseName = databaseName;
    m_recordSource = source;
    try {
        refresh();
    } catch (const StoreError&) {
        m_databaseName = previousName;
        m_recordSource = previousSource;
        throw;
    }
}

std::optional<Value> RecordNavigator::currentValue(const QString& field) const
{
    return hasRecordset() ? m_recordset->currentValue(field) : std::nullopt;
}

std::optional<Value> RecordNavigator::currentValue(int position) const
{
    return hasRecordset() ? m_recordset->currentValue(position) : std::nullopt;
}

Recordset& RecordNavigator::recordset()
{
    if (!hasRecordset()) {
        throw StoreError(QStringLiteral("No database is open."));
    }
    return *m_recordset;
}

Database& RecordNavigator::database()
{
    if (!m_database) {
        throw StoreError(QStringLiteral("No database is open."));
    }
    return *m_database;
}

int RecordNavigator::editMode() const
{
    return hasRecordset() ? m_recordset->editMode() : EditMode::None;
}

bool RecordNavigator::followReplacedFile()
{
    if (!m_database || m_following || m_database->path() != m_databaseName ||
        !m_database->replacedOnDisk()) {
        return false;
    }
    m_following = true;
    struct Done
    {
        bool& following;
        ~Done() { following = false; }
    } done{m_following};
    followSteps();
    return true;
}

void RecordNavigator::followSteps()
{
    // What the user sees now, to be found again in the new copy.
    QList<Value> key;
    QHash<QString, StoredValue> shown;
    bool adding = false;
    if (m_recordset && m_recordset->isOpen()) {
        adding = m_recordset->editMode() == EditMode::AddNew;
        try {
            if (!adding && m_recordset->hasCurrent()) {
                for (const QString& field : m_recordKey) {
                    key << m_recordset->currentValue(field).value_or(Value());
                }
                shown = m_recordset->readValues();
            }
        } catch (const StoreError&) {
            // The row cannot be read from the old file: nothing to find it again by.
            key.clear();
        }
    }
    const bool edited = isEdited();

    std::unique_ptr<Database> opened = Database::open(m_databaseName);
    if (const DatabasePreparer& prepare = m_followPreparer ? m_followPreparer : m_preparer) {
        prepare(*opened);
    }
    auto recordset = std::make_unique<Recordset>(*opened, m_recordSource);
    // The old result set and file go without a word: a close would save the boxes into the
    // old file, which nothing will read again.
    m_shown = {};
    m_toldTooLong = {nullptr, 0};
    m_changedElsewhere = false;
    if (m_recordset) {
        m_recordset->setListener(nullptr);
    }
    // What the old copy's connection holds (the table's row ids and names among it) is let go
    // once the window has shown the new copy, not while the user waits for it.
    struct OldCopy
    {
        std::unique_ptr<Database> database;
        // Goes first, before the database it reads from.
        std::unique_ptr<Recordset> recordset;
    };
    auto old = std::make_shared<OldCopy>(OldCopy{std::move(m_database), std::move(m_recordset)});
    QTimer::singleShot(OldCopyKeptMs, this, [old] {
        old->recordset.reset();
        old->database.reset();
    });
    m_database = std::move(opened);
    m_recordset = std::move(recordset);
    Recordset& rs = *m_recordset;
    // Whatever lists the records reads them now, before the record is looked for: one walk of
    // the new copy then serves both, as at start-up. The result set tells nobody of its moves
    // until the record is found.
    emit fileReplaced();
    const bool found = !key.isEmpty() && rs.findByFields(m_recordKey, key);
    if (!found && !rs.bof()) {
        rs.moveFirst();
    }

    if (!edited) {
        rs.setListener(this);
        repositioned();
    } else if (adding) {
        // The new record typed (and refused) in the old file is begun again in the new one.
        rs.addNew();
        rs.setListener(this);
        tellRepositioned();
    } else if (found) {
        rs.compareWith(shown);
        rs.setListener(this);
        tellRepositioned();
    } else {
        rs.setListener(this);
        settleGoneRecord(missingRecordText());
        tellRepositioned();
    }
}

void RecordNavigator::refresh()
{
    (void)followReplacedFile();
    // What was typed in the bound boxes is saved first, as on any close of the result set; a
    // refused save keeps the result set and the edit. Not an edit of a record that was changed
    // elsewhere, which could only be refused again: the refresh is how the user sees what is
    // stored now.
    if (hasRecordset() && !m_changedElsewhere) {
        const bool kept = isEdited() && editHasRecord();
        if (aboutToLeave(Action::Close) == Action::Cancel && kept && isEdited() &&
            !m_changedElsewhere) {
            throw SaveRefused(QStringLiteral("The change could not be saved."));
        }
    }
    std::unique_ptr<Database> opened;
    Database* database = m_database.get();
    if (!database || database->path() != m_databaseName) {
        opened = Database::open(m_databaseName);
        if (m_preparer) {
            m_preparer(*opened);
        }
        database = opened.get();
    }
    auto recordset = std::make_unique<Recordset>(*database, m_recordSource);
    // Only now that the new source runs is the old one let go.
    m_shown = {};
    if (m_recordset) {
        m_recordset->setListener(nullptr);
        m_recordset.reset();
    }
    if (opened) {
        m_database = std::move(opened);
    }
    m_recordset = std::move(recordset);
    m_recordset->setListener(this);
    repositioned();
}

void RecordNavigator::discardDatabase()
{
    if (m_recordset) {
        m_recordset->setListener(nullptr);
    }
    for (Binding& b : m_bindings) {
        b.edited = false;
    }
    closeDatabase();
}

void RecordNavigator::closeDatabase()
{
    m_shown = {};
    if (m_recordset) {
        if (m_recordset->isOpen()) {
            m_recordset->close();
        }
        m_recordset->setListener(nullptr);
        m_recordset.reset();
    }
    m_database.reset();
    for (Binding& b : m_bindings) {
        b.edited = false;
        // What the boxes were given goes with the file: a password locked away must not stay
        // behind in a copy of its box's text.
        b.shownText.clear();
    }
}

void RecordNavigator::bind(QLineEdit* box, const QString& field)
{
    const size_t index = m_bindings.size();
    m_bindings.push_back({box, field, false, box->maxLength(), -1, QString()});
    // textEdited comes only from the user, never from setText.
    connect(box, &QLineEdit::textEdited, this, [this, index] { m_bindings[index].edited = true; });
}

void RecordNavigator::bind(QPlainTextEdit* box, const QString& field)
{
    const size_t index = m_bindings.size();
    m_bindings.push_back({box, field, false, 0, -1, QString()});
    connect(box, &QPlainTextEdit::textChanged, this, [this, index] {
        if (!m_writingBoxes) {
            m_bindings[index].edited = true;
        }
    });
}

bool RecordNavigator::isEdited() const
{
    return std::any_of(m_bindings.begin(), m_bindings.end(),
                       [](const Binding& b) { return b.edited && b.box; });
}

QString RecordNavigator::boxText(const Binding& binding) const
{
    if (auto* line = qobject_cast<QLineEdit*>(binding.box)) {
        return line->text();
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(binding.box)) {
        return text->toPlainText();
    }
    return QString();
}

void RecordNavigator::setBoxText(Binding& binding, const QString& text)
{
    // Writing only a changed text keeps the box's change signal for real changes.
    if (auto* line = qobject_cast<QLineEdit*>(binding.box)) {
        // A line box cuts what it is given to its length limit; a longer stored value (an
        // address from another tool) must show whole, or a later edit would save it cut. The
        // limit then leaves the usual room for typing beyond it.
        if (line->maxLength() != binding.shownLimit) {
            binding.typingLimit = line->maxLength();
        }
        const qsizetype limit = binding.typingLimit;
        binding.shownLimit = int(text.size() > limit ? text.size() + limit : limit);
        if (line->maxLength() != binding.shownLimit) {
            // Setting the limit sets the box's text again, cut to the new limit.
            line->setMaxLength(binding.shownLimit);
            if (line->text() != text) {
                line->setText(text);
            }
        } else {
            // One setting of the text, laid out once: a changed text needs it, and the same
            // text is set again as a new limit would, the selection and undo steps cleared.
            line->setText(text);
        }
        line->setCursorPosition(0);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(binding.box)) {
        if (box->toPlainText() != text) {
            replacePlainText(box, text);
        }
    }
    binding.shownText = text;
    binding.edited = false;
}

BoxValues RecordNavigator::boxValues() const
{
    BoxValues values;
    for (const Binding& b : m_bindings) {
        if (b.box) {
            values.insert(b.field, boxText(b));
        }
    }
    return values;
}

bool RecordNavigator::writeEdits()
{
    Recordset& rs = *m_recordset;
    const BoxValues values = boxValues();
    const bool adding = rs.editMode() == EditMode::AddNew;
    try {
        for (const Binding& b : m_bindings) {
            if (b.edited && b.box) {
                rs.setValue(b.field, boxText(b));
            }
        }
        rs.update();
    } catch (const RecordGoneError& e) {
        // Saving again could only be refused again, and would hold up every later move and the
        // close of the window: the edit is settled here, once.
        rs.cancelUpdate();
        settleGoneRecord(e.text());
        return true;
    } catch (const StoreError& e) {
        // A refused edit of a stored record is dropped from the result set but kept in the
        // boxes; a refused new record stays pending.
        if (rs.editMode() == EditMode::Editing) {
            rs.cancelUpdate();
        }
        const bool elsewhere = dynamic_cast<const ChangedElsewhereError*>(&e) != nullptr;
        m_changedElsewhere = m_changedElsewhere || elsewhere;
        emit saveFailed(e.text(), elsewhere);
        return false;
    }
    for (Binding& b : m_bindings) {
        b.edited = false;
    }
    emit saved(values, adding);
    return true;
}

void RecordNavigator::settleGoneRecord(const QString& text)
{
    RecordGoneEvent event{text, boxValues()};
    emit recordGone(event);
    for (Binding& b : m_bindings) {
        b.edited = false;
    }
    Recordset& rs = *m_recordset;
    if (event.addAgain) {
        try {
            // Begun while the gone record is being left, the new record asks no Validate of
            // its own.
            rs.addNew();
            for (const Binding& b : m_bindings) {
                if (b.box && event.values.contains(b.field)) {
                    rs.setValue(b.field, event.values.value(b.field));
                }
            }
            rs.update();
            emit saved(event.values, true);
        } catch (const StoreError& e) {
            if (rs.editMode() == EditMode::AddNew) {
                rs.cancelUpdate();
            }
            emit addAgainFailed(e.text(), dynamic_cast<const DuplicateNameError*>(&e) != nullptr);
        }
    }
    // The boxes show the record as it was shown, without the edit, until it is left.
    showCurrent();
}

Action RecordNavigator::aboutToLeave(Action action)
{
    ValidateEvent event{action, isEdited() ? 1 : 0};
    emit validate(event);
    if (event.save && !writeEdits()) {
        // Text typed where no record is shown (the one shown went from under the result set)
        // has no record to be saved into, now or later: told once, it is dropped, so that it
        // holds up no move.
        if (!editHasRecord()) {
            showCurrent();
            return event.action;
        }
        return Action::Cancel;
    }
    return event.action;
}

bool RecordNavigator::editHasRecord() const
{
    return m_recordset->hasCurrent() || m_recordset->editMode() == EditMode::AddNew;
}

bool RecordNavigator::saveEdits()
{
    if (!hasRecordset() || !isEdited()) {
        return true;
    }
    // Never into a file a sync program has replaced: the new copy is the one others read.
    try {
        (void)followReplacedFile();
    } catch (const StoreError& e) {
        emit saveFailed(e.text());
        return false;
    }
    if (!isEdited()) {
        return true;
    }
    // Text typed where no record is shown (an empty table) has no record to be saved into:
    // the store's refusal is told and the boxes show the record again (none), as nothing
    // else could ever take the text; it must hold nothing up, or the window could never close.
    if (!editHasRecord()) {
        (void)aboutToLeave(Action::Close);
        showCurrent();
        return true;
    }
    const Action action = aboutToLeave(Action::Close);
    return action != Action::Cancel && !isEdited();
}

void RecordNavigator::showCurrent()
{
    m_changedElsewhere = false;
    if (!m_recordset) {
        return;
    }
    Recordset& rs = *m_recordset;
    const bool shown = rs.isOpen() && (rs.hasCurrent() || rs.editMode() == EditMode::AddNew);
    m_shown = {};
    bool whole = shown && rs.editMode() == EditMode::None;
    m_writingBoxes = true;
    QString tooLong;
    for (Binding& b : m_bindings) {
        if (!b.box) {
            continue;
        }
        Value v;
        bool unreadable = false;
        if (shown) {
            try {
                v = rs.value(b.field);
                unreadable = rs.isUnreadable(b.field);
            } catch (const ValueTooLongError& e) {
                tooLong = e.text();
                whole = false;
            } catch (const StoreError&) {
                // A field the table lacks, or a row gone underneath: the box shows empty.
                whole = false;
            }
        }
        setBoxText(b, v.value_or(QString()));
        if (unreadable) {
            whole = false;
            emit fieldUnreadable(b.field);
        }
    }
    m_writingBoxes = false;
    if (whole) {
        try {
            m_shown = {&rs, rs.currentRowId(), rs.position()};
        } catch (const StoreError&) {
        }
    }
    // Told once as the record comes up, not again each time the same record is shown anew.
    std::optional<qint64> record;
    if (!tooLong.isEmpty()) {
        try {
            record = rs.currentRowId();
        } catch (const StoreError&) {
        }
    }
    const bool told = record && m_toldTooLong == std::pair(&rs, *record);
    m_toldTooLong = record ? std::pair(&rs, *record) : std::pair<Recordset*, qint64>();
    if (!tooLong.isEmpty() && !told) {
        emit valueTooLong(tooLong);
    }
}

bool RecordNavigator::showsCurrentUntouched()
{
    if (!m_recordset || m_shown.recordset != m_recordset.get() || m_changedElsewhere ||
        isEdited()) {
        return false;
    }
    Recordset& rs = *m_recordset;
    try {
        if (!rs.isOpen() || rs.editMode() != EditMode::None || !rs.hasCurrent() ||
            rs.position() != m_shown.position || rs.currentRowId() != m_shown.rowId) {
            return false;
        }
    } catch (const StoreError&) {
        return false;
    }
    return std::all_of(m_bindings.begin(), m_bindings.end(),
                       [this](const Binding& b) { return !b.box || boxText(b) == b.shownText; });
}

void RecordNavigator::repositioned()
{
    // A move made while the last one is being told (a name list that follows the record
    // selects its name, which finds the record again) may land on the record the boxes were
    // given a moment ago, with no input since: showing it again would change nothing.
    if (m_telling == 0 || !showsCurrentUntouched()) {
        showCurrent();
    }
    tellRepositioned();
}

void RecordNavigator::tellRepositioned()
{
    ++m_telling;
    struct Told
    {
        int& depth;
        ~Told() { --depth; }
    } told{m_telling};
    emit reposition();
}

void RecordNavigator::arrow(Action action)
{
    try {
        (void)followReplacedFile();
    } catch (const StoreError& e) {
        emit moveFailed(e.text());
        return;
    }
    if (!hasRecordset()) {
        return;
    }
    Recordset& rs = *m_recordset;
    try {
        const qint64 count = rs.recordCount();
        const qint64 pos = rs.position();
        const bool atFirst = count == 0 || pos == 0;
        const bool atLast = count == 0 || pos == count - 1;
        const bool pending = rs.editMode() == EditMode::AddNew;
        // The arrows stop at the first and last record; what was typed is still saved there.
        if (!pending && ((action == Action::MovePrevious && atFirst) ||
                         (action == Action::MoveNext && atLast))) {
            (void)saveEdits();
            return;
        }
        if (count == 0 && !pending) {
            return;
        }
        switch (action) {
        case Action::MoveFirst:
            rs.moveFirst();
            break;
        case Action::MoveLast:
            rs.moveLast();
            break;
        case Action::MovePrevious:
            if (pending || rs.bof() || pos == 0) {
                rs.moveFirst();
            } else {
                rs.movePrevious();
            }
            break;
        case Action::MoveNext:
            if (pending || rs.eof() || pos >= count - 1) {
                rs.moveLast();
            } else {
                rs.moveNext();
            }
            break;
        default:
            break;
        }
    } catch (const StoreError& e) {
        emit moveFailed(e.text());
    }
}

} // namespace store
