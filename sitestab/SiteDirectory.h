#pragma once

#include "RecordNavigator.h"
#include "SuspendSync.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class SiteHost;
class SiteList;

// The site table on the Internet Sites tab: the navigator Data1 with its three bound boxes and
// the name list List1, kept in step with each other.
class SiteDirectory : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        store::RecordNavigator* navigator; // Data1
        QLineEdit* nameBox;                // Text1
        QLineEdit* addressBox;             // Text2
        QPlainTextEdit* descriptionBox;    // Text3
        SiteList* nameList;                // List1
    };

    SiteDirectory(SiteHost& host, const Controls& controls, QObject* parent = nullptr);

    SiteHost& host() { return m_host; }
    const Controls& controls() const { return m_controls; }
    store::RecordNavigator& navigator() { return *m_controls.navigator; }
    SiteList& list() { return *m_controls.nameList; }

    // The switch that holds the list selection still while a command walks or reloads.
    SyncSwitch& sync() { return m_sync; }
    // Appends the name of every record from the current one to the end of the result set;
    // leaves the result set at EOF. The caller holds the list still (sync()).
    void FillSiteList();
    // The site half of Refresh Database: reloads "WWW"; the first site becomes current. When
    // another program has changed the file since the list was filled, the list is filled
    // again as at start-up.
    void refreshSites();
    // Start-up holds what it would tell of the sites it shows until it has asked everything
    // else: a message that came up while the master password window waits for typing would
    // block that window, and stand where nobody sees it before the main window shows. Held
    // messages are told once the command that ends the hold has ended (start-up, once the
    // window shows).
    void holdMessages();
    void tellHeldMessages();

private:
    // Appends the names of the result set from its current record on (FillSiteList).
    void fillFrom(store::Recordset& rs);
    // The navigator shows a new copy of the file: the list is filled again.
    void fileReplaced();
    void tellTooLong(const QString& text);
    void listClick();
    void reposition();
    void validate(store::ValidateEvent& event);
    void saved(const store::BoxValues& values, bool added);
    void saveFailed(const QString& text, bool changedElsewhere);
    // The record being saved is gone from the file: asks whether to add it again.
    void recordGone(store::RecordGoneEvent& event);
    // The one question, and Add Site's checks of the name; true to add the record again.
    bool askAddAgain(const store::RecordGoneEvent& event);
    void addAgainFailed(const QString& text, bool duplicate);
    void forgetGoneEntry();
    // Whether the file may hold other names than the list: another connection has committed
    // to it since the list was filled, or the list was filled from another file.
    bool listBehindFile();
    // Reloads "WWW" into the navigator; the first site becomes current. False when the
    // reload did not happen (told, or a refused edit kept).
    bool reloadSites();
    // The current record's field; none without a current record or a readable row.
    template <typename Field> std::optional<store::Value> readCurrent(Field field);

    SiteHost& m_host;
    Controls m_controls;
    SyncSwitch m_sync;
    // The list entry that names the record being saved, from Validate until the save has
    // ended: it takes the new name once the store has it; -1 when none does.
    int m_renamed = -1;
    // The database the list was filled from and its data version then; none when the
    // version could not be read.
    const store::Database* m_listedFrom = nullptr;
    qint64 m_listedVersion = 0;
    bool m_saveRefused = false;
    bool m_holdingMessages = false;
    QStringList m_heldMessages;
    bool m_restoringSelection = false;
};
