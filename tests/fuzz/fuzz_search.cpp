// The search text and its wildcards, and the look-ups by name, against a plain reference: the
// input's first line is the search text, the following lines are the stored names. A result
// set over a pattern must hold exactly the names the rule matches, in natural order; FindFirst
// must find a name equal apart from letter case, and the duplicate scan an exactly equal one.
#include "FuzzCommon.h"

#include "Database.h"
#include "Recordset.h"
#include "Schema.h"

#include <QRegularExpression>
#include <QStringList>
#include <memory>

using namespace store;

namespace {

// The rule as the user is told it: letter case ignored (full folding), `*` any run of
// characters, `?` exactly one character, every other character itself. The reference is Qt's
// own wildcard translation over the folded texts, so it shares no step with the store's matcher.
QRegularExpression reference(const QString& pattern)
{
    // Brackets are plain characters to the user; to the translation they open a set. A run of
    // wildcards holding a `*` stands for at least as many characters as it has `?`: written as
    // its `?`s and one `*`, it translates to no nested repetition, on which the engine's
    // backtracking gives up over a long name.
    QString plain;
    bool starInRun = false;
    for (const QChar c : foldCase(pattern)) {
        if (c == u'*') {
            starInRun = true;
            continue;
        }
        if (c != u'?' && starInRun) {
            plain += u'*';
            starInRun = false;
        }
        if (c == u'[') {
            plain += QStringLiteral("[[]");
        } else if (c == u']') {
            plain += QStringLiteral("[]]");
        } else {
            plain += c;
        }
    }
    if (starInRun) {
        plain += u'*';
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    const QString rx = QRegularExpression::wildcardToRegularExpression(
        plain, QRegularExpression::NonPathWildcardConversion);
#else
    // Before 6.6 the translation treats `/` as a path separator that no wildcard crosses; names
    // are no paths.
    QString rx = QRegularExpression::wildcardToRegularExpression(plain);
    rx.replace(QStringLiteral("[^/]"), QStringLiteral("."));
#endif
    return QRegularExpression(rx, QRegularExpression::DotMatchesEverythingOption);
}

Database& searchDatabase()
{
    static std::unique_ptr<Database> db = [] {
        const QString path = fuzz::scratchPath(QStringLiteral("search.mdb"));
        schema::createDatabase(path);
        std::unique_ptr<Database> opened = Database::open(path);
        // Every input rewrites the table; waiting for the disk would only slow the search.
        opened->connection().exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
        return opened;
    }();
    return *db;
}

QStringList storedNames(Database& db)
{
    QStringList names;
    Statement st = db.connection().prepare(QStringLiteral("SELECT Name FROM WWW ORDER BY rowid"));
    while (st.step()) {
        if (const Value v = st.text(0)) {
            names << *v;
        }
    }
    return names;
}

void checkPattern(Database& db, const QString& pattern, const QStringList& names)
{
    Recordset rs(db,
                 RecordSource::whereLike(QStringLiteral("WWW"), QStringLiteral("Name"), pattern));
    const QRegularExpression rule = reference(pattern);
    fuzz::require(rule.isValid(), "the reference could not read the pattern", pattern);
    QStringList expected;
    QStringList undecided;
    for (const QString& n : names) {
        const QRegularExpressionMatch m = rule.match(foldCase(n));
        // The engine can still give up on a hostile pair (Qt then calls the match invalid):
        // such a name proves nothing either way.
        if (!m.isValid()) {
            undecided << n;
        } else if (m.hasMatch()) {
            expected << n;
        }
    }
    QStringList got = rs.collectToEnd(0);
    got.removeIf([&undecided](const QString& n) { return undecided.contains(n); });
    fuzz::require(got == expected, "the search found other names than the rule",
                  QStringLiteral("pattern [%1] got [%2] expected [%3]")
                      .arg(pattern, got.join(u'|'), expected.join(u'|')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList lines = QString::fromUtf8(fuzz::bytesOf(data, size)).split(u'\n');
    const QString text = lines.takeFirst();
    Database& db = searchDatabase();
    Connection& c = db.connection();
    c.exec("DELETE FROM WWW");
    // The file's own rule keeps names unique apart from ASCII letter case; the store's stricter
    // rule is not needed for searching.
    Statement insert = c.prepare(QStringLiteral("INSERT OR IGNORE INTO WWW(Name) VALUES(?1)"));
    for (int i = 0; i < lines.size() && i < 16; ++i) {
        insert.bind(1, Value(lines[i]));
        (void)insert.step();
        insert.reset();
    }
    const QStringList names = storedNames(db);

    checkPattern(db, text, names);
    // What the Find command hands over: the text anywhere in the name.
    checkPattern(db, QStringLiteral("*") + text + QStringLiteral("*"), names);

    Recordset all(db, RecordSource::fromTable(QStringLiteral("WWW")));
    const QString f = foldCase(text);
    int firstEqual = -1;
    for (int i = 0; i < names.size() && firstEqual < 0; ++i) {
        if (foldCase(names[i]) == f) {
            firstEqual = i;
        }
    }
    const bool found = all.findFirst(QStringLiteral("Name"), text);
    fuzz::require(found == (firstEqual >= 0), "FindFirst and the rule disagree", text);
    if (found) {
        fuzz::require(all.value(0) == Value(names[firstEqual]),
                      "FindFirst made another record current", text);
    }
    if (!names.isEmpty()) {
        all.moveFirst();
        fuzz::require(all.scanForExact(QStringLiteral("Name"), text) == names.contains(text),
                      "the duplicate scan and exact equality disagree", text);
    }
    return 0;
}
