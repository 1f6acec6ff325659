#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace exchange {

// Why a record of a file was not brought in. The texts are shown to the user.
namespace reason {
inline const QString NameTaken = QStringLiteral("a site of that name is in the table already");
inline const QString SameFolder =
    QStringLiteral("a bookmark of the same title and address comes earlier in the same folder");
inline const QString NoAddress = QStringLiteral("no address");
inline const QString ControlCharacters = QStringLiteral("the address holds control characters");
inline const QString Script = QStringLiteral("a script, not a site address");
inline const QString BrowserQuery =
    QStringLiteral("a query of the browser's own, not a site address");
inline const QString NoSite = QStringLiteral("no address and no title to name the site by");
inline const QString LoginKnown = QStringLiteral("the same log-in is in the list already");
inline const QString LoginEarlier = QStringLiteral("the same log-in comes earlier in the file");
inline const QString Unterminated = QStringLiteral("unreadable row: a quoted field is not closed");
inline const QString TooFewFields =
    QStringLiteral("unreadable row: fewer fields than the first line names");
inline const QString NotUtf8 = QStringLiteral("not UTF-8 text");
inline const QString NotUtf16 = QStringLiteral("not UTF-16 text");
inline const QString TooLong = QStringLiteral("longer than this program stores");
} // namespace reason

// One record of a file that was left out: the line it starts on (from 1), the name it would
// have had, and why.
struct Skipped
{
    qint64 line = 0;
    QString name;
    QString reason;
};

// One record of a file that was brought in under another name than its own: the line it starts
// on, the name it has in the file, and the name it was given.
struct Renamed
{
    qint64 line = 0;
    QString name;
    QString newName;
};

// Something a file holds that this program does not store ("titles", "notes"), and how many of
// the file's entries had it.
struct NotKept
{
    QString what;
    qint64 entries = 0;
};

// What an import did. A cancelled import added nothing: everything was rolled back.
struct ImportReport
{
    qint64 added = 0;
    QVector<Skipped> skipped;
    // Among the added, in the file's order.
    QVector<Renamed> renamed;
    QVector<NotKept> notKept;
    bool cancelled = false;

    // Counts one more entry of the file that had `what`, which is not stored; the kinds keep the
    // order in which they were first counted.
    void countNotKept(const QString& what);
    // "Not kept: titles (13), notes (4), groups (13)." or empty when everything was kept.
    QString notKeptLine() const;

    // A cancel: nothing is added, whatever was counted so far.
    void cancel();
    // Puts the skipped records in the file's order.
    void sortSkipped();

    // "line 14: News: a site of that name is in the table already", for the first `limit`
    // skipped records (all of them when limit is negative).
    QStringList skippedLines(int limit = -1) const;
    // "line 21: Wiki: renamed to Wiki (wiki2.example.org)", for the first `limit` renamed
    // records (all of them when limit is negative).
    QStringList renamedLines(int limit = -1) const;
};

// Told how far an import has come; returns false to cancel it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

} // namespace exchange
