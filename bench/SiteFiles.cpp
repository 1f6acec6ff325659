#include "SiteFiles.h"

#include "Schema.h"
#include "SecureBytes.h"
#include "Sqlite.h"
#include "Vault.h"

#include <QDir>
#include <QFile>
#include <array>
#include <cstdint>

namespace bench {

namespace {

// Bump when the files made change, so that cached files are made again.
const QByteArray Version = "sites-v2";

// A small, fixed pseudo-random sequence per site, so that every run makes the same files.
class Random
{
public:
    // The seed is mixed first: sequences of neighbouring seeds would otherwise overlap.
    explicit Random(std::uint64_t seed) : m_state(mix(seed ^ 0x5DEECE66Dull)) {}
    std::uint64_t next() { return mix(m_state += 0x9E3779B97F4A7C15ull); }
    template <typename List> const auto& pick(const List& list)
    {
        return list[next() % list.size()];
    }
    int between(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }

private:
    static std::uint64_t mix(std::uint64_t z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t m_state;
};

constexpr std::array<const char*, 32> First{
    "Amber",   "Blue",    "Cedar",  "Copper", "Crimson",  "Daily",  "Eastern",  "Golden",
    "Granite", "Harbor",  "Hidden", "Iron",   "Lakeside", "Maple",  "Midnight", "Northern",
    "Open",    "Pacific", "Quiet",  "Red",    "River",    "Silver", "Southern", "Stone",
    "Summit",  "Sunny",   "Urban",  "Valley", "Western",  "Wild",   "Winter",   "Young"};
constexpr std::array<const char*, 32> Second{
    "Anchor",   "Atlas",   "Beacon", "Bridge",  "Canyon",  "Circuit", "Compass", "Falcon",
    "Field",    "Forest",  "Garden", "Harvest", "Horizon", "Island",  "Lantern", "Meadow",
    "Mountain", "Orchard", "Pixel",  "Planet",  "Prairie", "Quill",   "Rocket",  "Signal",
    "Spark",    "Station", "Studio", "Thunder", "Tower",   "Trail",   "Voyage",  "Willow"};
constexpr std::array<const char*, 24> Kind{
    "Archive", "Blog",  "Books",   "Café", "Club",    "Daily",  "Exchange", "Forum",
    "Gazette", "Guide", "Journal", "Lab",  "Library", "Market", "News",     "Outfitters",
    "Press",   "Radio", "Review",  "Shop", "Society", "Times",  "Weekly",   "Wiki"};
constexpr std::array<const char*, 8> Tld{"com", "org", "net", "co.uk", "de", "io", "info", "fr"};
constexpr std::array<const char*, 8> Path{"",       "index.html",       "news/", "en/",
                                          "forum/", "shop/catalog.php", "blog/", "about.htm"};
constexpr std::array<const char*, 48> Words{
    "the",    "a",         "of",       "and",        "for",       "with",      "daily",
    "news",   "articles",  "reviews",  "guides",     "community", "members",   "discussion",
    "photos", "recipes",   "travel",   "music",      "software",  "downloads", "weather",
    "local",  "events",    "maps",     "history",    "science",   "reference", "tutorials",
    "prices", "catalogue", "shipping", "archive",    "since",     "1998",      "free",
    "weekly", "updated",   "links",    "resources",  "hobby",     "club",      "open",
    "source", "tips",      "about",    "everything", "from",      "around"};

QString description(Random& random)
{
    const int length = random.between(200, 400);
    QString text;
    text.reserve(length + 16);
    bool sentenceStart = true;
    while (text.size() < length) {
        QString word = QString::fromUtf8(random.pick(Words));
        if (sentenceStart) {
            word[0] = word[0].toUpper();
        }
        text += word;
        sentenceStart = random.next() % 9 == 0;
        text += sentenceStart ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    text.truncate(length - 1);
    // The cut may fall on a blank or a full stop; the text still ends in a word.
    if (text.back() == u' ' || text.back() == u'.') {
        text.back() = u's';
    }
    return text + u'.';
}

QString address(Random& random, const char* a, const char* b, qint64 i)
{
    const QString host = QString::fromUtf8(a).toLower() + u'-' + QString::fromUtf8(b).toLower();
    QString url =
        QStringLiteral("https://www.%1.%2/%3")
            .arg(host, QString::fromUtf8(random.pick(Tld)), QString::fromUtf8(random.pick(Path)));
    if (random.next() % 3 == 0) {
        url += QStringLiteral("?id=%1").arg(i);
    }
    return url;
}

void makePasswords(const QString& path,
                   passwords::Vault::Limits limits = passwords::Vault::Limits::minimum())
{
    store::schema::createDatabase(path);
    store::Connection db = store::Connection::open(path);
    db.exec("BEGIN");
    store::Statement st =
        db.prepare(QStringLiteral("INSERT INTO PASS(site, user, password) VALUES(?1, ?2, ?3)"));
    for (int i = 0; i < 40; ++i) {
        st.bind(1, store::Value(siteName(i)))
            .bind(2, store::Value(QStringLiteral("user%1").arg(i)))
            .bind(3, store::Value(QStringLiteral("secret-%1").arg(i * 7919)));
        (void)st.step();
        st.reset();
    }
    db.exec("COMMIT");
    (void)passwords::Vault::create(db, passwords::SecureBytes::fromUtf8(MasterPassword), limits);
}

} // namespace

QString siteName(qint64 i)
{
    Random random{std::uint64_t(i)};
    const char* a = random.pick(First);
    const char* b = random.pick(Second);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(random.pick(Kind)))
        .arg(i + 1);
}

void makeSiteFiles(const QString& dir, qint64 n)
{
    QDir().mkpath(dir);
    const QDir folder(dir);
    const QString stampPath = folder.filePath(QStringLiteral("made"));
    const QByteArray stamp = Version + ' ' + QByteArray::number(n) + '\n';
    {
        QFile made(stampPath);
        if (made.open(QIODevice::ReadOnly) && made.readAll() == stamp) {
            return;
        }
    }
    QFile::remove(stampPath);
    for (const char* name : {"www.mdb", "pass.mdb", "www.mdb-journal", "pass.mdb-journal"}) {
        QFile::remove(folder.filePath(QString::fromLatin1(name)));
    }

    const QString sites = folder.filePath(QStringLiteral("www.mdb"));
    store::schema::createDatabase(sites);
    store::Connection db = store::Connection::open(sites);
    // A big cache keeps the name index in memory while it grows.
    db.exec("PRAGMA cache_size = -262144");
    db.exec("BEGIN");
    store::Statement st = db.prepare(
        QStringLiteral("INSERT INTO WWW(Name, Address, Description) VALUES(?1, ?2, ?3)"));
    for (qint64 i = 0; i < n; ++i) {
        Random random{std::uint64_t(i)};
        const char* a = random.pick(First);
        const char* b = random.pick(Second);
        (void)random.pick(Kind);
        // siteName() draws the same three words from the same sequence.
        const QString name = siteName(i);
        const QString url = address(random, a, b, i);
        st.bind(1, store::Value(name))
            .bind(2, store::Value(url))
            .bind(3, store::Value(description(random)));
        (void)st.step();
        st.reset();
    }
    db.exec("COMMIT");
    makePasswords(folder.filePath(QStringLiteral("pass.mdb")));

    QFile made(stampPath);
    if (!made.open(QIODevice::WriteOnly) || made.write(stamp) != stamp.size()) {
        throw store::StoreError(QStringLiteral("cannot write %1").arg(stampPath));
    }
}

void makeModeratePasswords(const QString& dir)
{
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("pass.mdb"));
    if (QFile::exists(path)) {
        return;
    }
    makePasswords(path, passwords::Vault::Limits::moderate());
}

} // namespace bench
