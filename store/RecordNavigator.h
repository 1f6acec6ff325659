#pragma once

#include "Database.h"
#include "RecordSource.h"
#include "Recordset.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace store {

// The Validate event: before the current record is left, saved, deleted or closed. The handler
// may change action; save is nonzero when a bound box was edited since the record became
// current.
struct ValidateEvent
{
    Action action = Action::Cancel;
    int save = 0;
};

// What the bound boxes held when their record was saved: each bound field with its box's text.
using BoxValues = QHash<QString, QString>;

// A save of the bound boxes found their record gone from the file (another program deleted it).
// The handler tells text, the store's words, and may ask whether to add values (what the boxes
// show) again as a new record: addAgain has the navigator add them. Either way the edit is
// then settled, so that the move, close or refresh that saved goes on and no later one meets
// the refusal again.
struct RecordGoneEvent
{
    QString text;
    BoxValues values;
    bool addAgain = false;
};

// A record navigator: a bar with first, previous, next and last arrows and a caption. It holds
// a database file, a record source and the result set of that source, and shows the current
// record in the text boxes bound to it. Edits typed into bound boxes are written when the
// record is left, saved or closed.
class RecordNavigator : public QWidget, private RecordsetListener
{
    Q_OBJECT

public:
    explicit RecordNavigator(QWidget* parent = nullptr);
    ~RecordNavigator() override;

    void setDatabaseName(const QString& path) { m_databaseName = path; }
    const QString& databaseName() const { return m_databaseName; }
    void setRecordSource(const RecordSource& source) { m_recordSource = source; }
    const RecordSource& recordSource() const { return m_recordSource; }
    void setCaption(const QString& caption);
    QString caption() const;

    // Opens the file if it is not open yet, runs the source and makes its first record
    // current. On failure throws StoreError and keeps the database and result set it had;
    // SaveRefused when what was typed could not be saved (saveFailed has told why), except for
    // an edit of a record changed elsewhere, which the refresh drops to show what is stored.
    void refresh();
    // Names the database and the source and refreshes. When the refresh fails both names are
    // put back, so that a later refresh runs what ran before, and the StoreError goes on.
    void openSource(const QString& databaseName, const RecordSource& source);
    bool hasRecordset() const { return m_recordset && m_recordset->isOpen(); }
    bool hasDatabase() const { return m_database != nullptr; }
    // Whether an open result set has a current record.
    bool hasCurrent() const { return hasRecordset() && m_recordset->hasCurrent(); }
    // The current record's value of a field (Recordset::currentValue); none also without an
    // open result set.
    std::optional<Value> currentValue(const QString& field) const;
    std::optional<Value> currentValue(int position) const;
    // Throws StoreError when there is none.
    Recordset& recordset();
    Database& database();
    // Closes the result set (after saving edits, as on any close) and the database.
    void closeDatabase();
    // Lets the result set and the database go without writing what was typed, which is
    // dropped: for a file replaced underneath whose new copy is not to be opened.
    void discardDatabase();

    // The fields by which the user knows a record (a site by its name, a log-in by its site and
    // user): a record is found again by them in a new copy of the file.
    void setRecordKey(const QStringList& fields) { m_recordKey = fields; }
    // Before a command reads or writes the file: when the path names another file than the one
    // open (a sync program has renamed a new copy over it), opens that one instead, without
    // writing anything into the old one, and runs the source again there. The record of the
    // same key becomes current, the first where none has it. What was typed stays in the boxes,
    // to be saved into the new file only while its record still holds what was shown (the save
    // is refused as changed elsewhere otherwise, the edit kept); an edit of a record the new
    // file lacks goes the way of any record deleted elsewhere (recordGone). Raises
    // fileReplaced and returns true when it followed; throws StoreError when the new file
    // cannot be opened, keeping the old one. The arrows, saveEdits and refresh follow first
    // by themselves; a stat of the path is all it costs when nothing changed.
    bool followReplacedFile();
    // How long the old copy's connection is kept once followReplacedFile has opened the new
    // one: letting go of what it holds (a large table's names) waits until the window has
    // shown the new copy.
    static constexpr int OldCopyKeptMs = 200;
    // Whether followReplacedFile is under way: the record it shows is not one the user moved to,
    // and what shows it (a name list) must select it without finding it again, which would
    // save what was typed.
    bool isFollowing() const { return m_following; }
    int editMode() const;

    // Called once for each newly opened database before its source runs (for field codecs);
    // may throw StoreError to refuse the file.
    using DatabasePreparer = std::function<void(Database&)>;
    void setDatabasePreparer(DatabasePreparer preparer) { m_preparer = std::move(preparer); }
    // Prepares, in place of the preparer, a new copy of the file open (followReplacedFile),
    // which may need less than a file opened afresh (its key is the one held already).
    void setFollowPreparer(DatabasePreparer preparer) { m_followPreparer = std::move(preparer); }

    void bind(QLineEdit* box, const QString& field);
    void bind(QPlainTextEdit* box, const QString& field);
    // Whether a bound box was edited since the record became current.
    bool isEdited() const;
    // Writes edited boxes into the record now, as on a close (exit, window closed); false
    // when the store refused them (saveFailed has told why) and the edit stays for the user
    // to correct. Text typed with no record shown has nowhere to go: true after the refusal
    // is told.
    bool saveEdits();
    // Shows the current record in the bound boxes again.
    void showCurrent();

    QToolButton* firstButton() const { return m_first; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* lastButton() const { return m_last; }

signals:
    void reposition();
    // The navigator has opened a new copy of its file (followReplacedFile): whatever lists the
    // file's records reads them again now, walking recordset() as it likes (nothing is saved or
    // shown meanwhile). The record to show is found afterwards, and reposition raised.
    void fileReplaced();
    // Connected directly: the handler changes the event in place.
    void validate(store::ValidateEvent& event);
    // The store refused to save edited boxes; the edit stays in the boxes. changedElsewhere:
    // the record was changed by someone else since it was shown, and text says only that.
    // Until the record is shown again (Refresh), a refresh drops the edit rather than trying
    // to save it again.
    void saveFailed(const QString& text, bool changedElsewhere = false);
    // The store took what was typed: into the current record, or (added) as a new record.
    // Raised before the move or close that saved goes on.
    void saved(const store::BoxValues& values, bool added);
    // Connected directly: the handler changes the event in place. Without a handler the edit is
    // dropped.
    void recordGone(store::RecordGoneEvent& event);
    // The record to be added again was refused by the store (text says why; duplicate: its
    // name is taken); nothing was added and the edit is dropped.
    void addAgainFailed(const QString& text, bool duplicate);
    // An arrow click failed in the store.
    void moveFailed(const QString& text);
    // A stored value of the field could not be opened; its box shows empty.
    void fieldUnreadable(const QString& field);
    // A stored value of the current record is longer than the store reads; its box shows
    // empty and the record cannot be changed. Raised while the record is being shown, so a
    // window tells it once the command that moved has ended (a queued connection).
    void valueTooLong(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Binding
    {
        QPointer<QWidget> box;
        QString field;
        bool edited = false;
        // A line box's own length limit, for typing, and the limit last set here (a limit
        // that differs from it was set by the box's owner and becomes its own).
        int typingLimit = 0;
        int shownLimit = -1;
        // What showCurrent put in the box.
        QString shownText;
    };

    Action aboutToLeave(Action action) override;
    void repositioned() override;
    // What followReplacedFile does once it found the file replaced; throws as it does.
    void followSteps();
    // Raises reposition, leaving the boxes as they are.
    void tellRepositioned();
    // The boxes must not go on showing a new record once it is saved: an edit typed there
    // would be written into the record that is current again.
    void currentRestored() override { showCurrent(); }
    // Writes the edited boxes; false when the store refused.
    bool writeEdits();
    // The record of the edit is gone: asks the handler, adds the boxes' values again when it
    // says so, and drops the edit.
    void settleGoneRecord(const QString& text);
    BoxValues boxValues() const;
    // Whether there is a record for what was typed: a current one or a new one pending.
    bool editHasRecord() const;
    void setBoxText(Binding& binding, const QString& text);
    QString boxText(const Binding& binding) const;
    void arrow(Action action);
    // Whether the boxes show the current record, read whole, exactly as showCurrent left them.
    bool showsCurrentUntouched();
    void layoutButtons();

    QString m_databaseName;
    RecordSource m_recordSource;
    QStringList m_recordKey;
    bool m_following = false;
    DatabasePreparer m_preparer;
    DatabasePreparer m_followPreparer;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Recordset> m_recordset;
    std::vector<Binding> m_bindings;
    bool m_writingBoxes = false;
    // A save of the boxes was refused because the record was changed elsewhere.
    bool m_changedElsewhere = false;
    QToolButton* m_first;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_last;
    QLabel* m_caption;
    // The record showCurrent last showed whole (every value read), none otherwise.
    struct ShownRecord
    {
        Recordset* recordset = nullptr;
        qint64 rowId = 0;
        qint64 position = -1;
    } m_shown;
    // How deep the reposition signal is being raised.
    int m_telling = 0;
    // The record whose overlong value was told last.
    std::pair<Recordset*, qint64> m_toldTooLong{nullptr, 0};
};

} // namespace store
