// The search text and its wildcards, and the look-ups by name, against a plain reference: the
// input's first line is the search text, the following lines are the stored names. A result
// set over a pattern must hold exactly the names the rule matches, in natural order; FindFirst
// must find a name equal apart from letter case, and the duplicate scan an exactly equal one.
#include "FuzzCommon.h"

#include "Database.h"
#include "Recordset.h"
#include "Schema.h"

#include <QStringList>
#include <memory>
#include <vector>

using namespace store;

namespace {

// The rule as the user is told it: letter case ignored (full folding), `*` any run of
// characters, `?` exactly one character, every other character itself.
bool matches(const std::vector<char32_t>& pattern, const std::vector<char32_t>& text)
{
    size_t p = 0, t = 0, starP = SIZE_MAX, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

std::vector<char32_t> folded(const QString& text)
{
    const QList<uint> ucs4 = foldCase(text).toUcs4();
    return std::vector<char32_t>(ucs4.begin(), ucs4.end());
}

// The folded pattern keeps the wildcards where they were typed: fold each run between them.
std::vector<char32_t> foldedPattern(const QString& pattern)
{
    std::vector<char32_t> out;
    QString run;
    auto flush = [&] {
        const std::vector<char32_t> f = folded(run);
        out.insert(out.end(), f.begin(), f.end());
        run.clear();
    };
    for (const uint c : pattern.toUcs4()) {
        if (c == U'*' || c == U'?') {
            flush();
            out.push_back(char32_t(c));
        } else {
            run += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        }
    }
    flush();
    return out;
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
    const std::vector<char32_t> p = foldedPattern(pattern);
    QStringList expected;
    for (const QString& n : names) {
        if (matches(p, folded(n))) {
            expected << n;
        }
    }
    const QStringList got = rs.collectToEnd(0);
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
    const std::vector<char32_t> f = folded(text);
    int firstEqual = -1;
    for (int i = 0; i < names.size() && firstEqual < 0; ++i) {
        if (folded(names[i]) == f) {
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
