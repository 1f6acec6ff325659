#include "BookmarkReader.h"
#include "Database.h"
#include "History.h"
#include "LoginCsv.h"
#include "LoginTransfer.h"
#include "Merge.h"
#include "RecordSource.h"
#include "Recordset.h"
#include "RowCopy.h"
#include "Schema.h"
#include "SiteTransfer.h"
#include "TestData.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

using namespace store;

// The history each file keeps of its rows: every write path of the program records its row in
// the same transaction, the tables keep their columns, and files stay in the rollback journal.
class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void writeIsRecorded_data();
    void writeIsRecorded();
    void writesKeepWhatTheConnectionKnows_data();
    void writesKeepWhatTheConnectionKnows();
    void resealKeepsTheChangeTime();
    void tablesKeepTheirColumns();
    void writtenFileIsNotInWriteAheadMode();
    void fileFromElsewhereLeavesWriteAheadMode();
    void historyTablesNotOursAreLeftAlone_data();
    void historyTablesNotOursAreLeftAlone();
};

namespace {

// One history row of a file, as SQL sees it.
struct Stamp
{
    QByteArray id;
    std::optional<qint64> row;
    qint64 changed = 0;
    int versions = 0;
};

std::vector<Stamp> stampsOf(Database& db, const QString& table)
{
    std::vector<Stamp> stamps;
    Statement st = db.connection().prepare(
        QStringLiteral("SELECT id, row, changed, length(versions) / 8 FROM drovemark_history "
                       "WHERE tbl = '%1' ORDER BY row")
            .arg(table));
    while (st.step()) {
        const QByteArrayView id = st.bytes(0);
        stamps.push_back({QByteArray(id.data(), id.size()),
                          st.isNull(1) ? std::nullopt : std::optional<qint64>(st.integer(1)),
                          st.integer(2), int(st.integer(3))});
    }
    return stamps;
}

qint64 rowIdOf(Database& db, const QString& name)
{
    Statement st = db.connection().prepare("SELECT rowid FROM WWW WHERE Name = ?1");
    st.bind(1, Value(name));
    return st.step() ? st.integer(0) : -1;
}

void addSite(Database& db, const QString& name)
{
    Recordset rs(db, RecordSource::fromTable(schema::SiteTable));
    rs.addNew();
    rs.setValue(schema::SiteName, name);
    rs.setValue(schema::SiteAddress, QStringLiteral("https://%1.example/").arg(name));
    rs.update();
}

// A new site file in the folder holding Alpha and Beta, added through the store.
std::unique_ptr<Database> alphaAndBeta(TestData& data)
{
    schema::createDatabase(data.path("www.mdb"));
    std::unique_ptr<Database> db = Database::open(data.path("www.mdb"));
    addSite(*db, "Alpha");
    addSite(*db, "Beta");
    return db;
}

} // namespace

void TestHistory::writeIsRecorded_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("navigator add") << "add";
    QTest::newRow("navigator save") << "save";
    QTest::newRow("navigator delete") << "delete";
    QTest::newRow("undo of a delete") << "undo";
    QTest::newRow("bookmark import") << "bookmarks";
    QTest::newRow("log-in import") << "logins";
}

// Each write leaves its row with a history row: added rows a new id, a changed, deleted or
// restored row the id it had, each with the time of the write.
void TestHistory::writeIsRecorded()
{
    QFETCH(QString, write);
    TestData data;
    const std::unique_ptr<Database> db = alphaAndBeta(data);
    const std::vector<Stamp> before = stampsOf(*db, "WWW");
    QCOMPARE(before.size(), std::size_t(2));
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    Recordset rs(*db, RecordSource::fromTable(schema::SiteTable));
    QVERIFY(rs.findFirst(schema::SiteName, "Beta"));
    const qint64 beta = rs.currentRowId();
    const auto stampOf = [&](const QByteArray& id) {
        for (const Stamp& s : stampsOf(*db, "WWW")) {
            if (s.id == id) {
                return s;
            }
        }
        return Stamp{};
    };
    if (write == "add") {
        addSite(*db, "Gamma");
        const std::vector<Stamp> after = stampsOf(*db, "WWW");
        QCOMPARE(after.size(), std::size_t(3));
        QCOMPARE(after.back().row, std::optional<qint64>(rowIdOf(*db, "Gamma")));
        QCOMPARE(after.back().id.size(), 16);
        QVERIFY(after.back().id != before[0].id && after.back().id != before[1].id);
        QVERIFY(after.back().changed >= start);
    } else if (write == "save") {
        rs.setValue(schema::SiteAddress, QStringLiteral("https://b.example/"));
        rs.update();
        const Stamp s = stampOf(before[1].id);
        QCOMPARE(s.row, std::optional<qint64>(beta));
        QVERIFY(s.changed >= start);
        QCOMPARE(s.versions, 2);
    } else if (write == "delete" || write == "undo") {
        const RowCopy copy = RowCopy::take(*db, schema::SiteTable, beta);
        rs.remove();
        Stamp s = stampOf(before[1].id);
        QCOMPARE(s.row, std::nullopt);
        QVERIFY(s.changed >= start);
        if (write == "undo") {
            const qint64 back = copy.restore(*db);
            s = stampOf(before[1].id);
            QCOMPARE(s.row, std::optional<qint64>(back));
            QCOMPARE(stampsOf(*db, "WWW").size(), std::size_t(2));
        }
    } else if (write == "bookmarks") {
        exchange::BookmarkFile file;
        std::vector<exchange::Bookmark>& bookmarks = file.bookmarks;
        bookmarks.resize(2);
        bookmarks[0].title = "Gamma";
        bookmarks[1].title = "Delta";
        for (exchange::Bookmark& b : bookmarks) {
            b.address = "https://" + b.title + ".example/";
            b.hasAddress = true;
        }
        QCOMPARE(exchange::importBookmarks(*db, file).added, 2);
        // An import is recorded as one batch of rows with ids made from their content.
        QCOMPARE(stampsOf(*db, "WWW").size(), std::size_t(2));
        const std::vector<history::Batch> batches =
            history::batches(db->connection(), schema::SiteTable);
        QCOMPARE(batches.size(), std::size_t(1));
        QCOMPARE(batches[0].first, rowIdOf(*db, "Gamma"));
        QCOMPARE(batches[0].last, rowIdOf(*db, "Delta"));
        QVERIFY(batches[0].changed >= start);
    } else if (write == "logins") {
        exchange::LoginFile file;
        file.logins.emplace_back(1, "mail.example", "ann", "secret");
        const auto seal = [](const QString& plain, const QString&, const QString&) {
            return "sealed:" + plain;
        };
        const auto open = [](const QString&, const QString&, const QString&) {
            return std::optional<QString>();
        };
        QCOMPARE(exchange::importLogins(*db, file, seal, open).added, 1);
        const std::vector<history::Batch> batches =
            history::batches(db->connection(), schema::PasswordTable);
        QCOMPARE(batches.size(), std::size_t(1));
        QCOMPARE(batches[0].first, 1);
        QCOMPARE(batches[0].last, 1);
        QVERIFY(batches[0].changed >= start);
    }
}

void TestHistory::writesKeepWhatTheConnectionKnows_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("add") << "add";
    QTest::newRow("save") << "save";
    QTest::newRow("delete") << "delete";
}

// The history rows a write adds are its own: the table's row ids the connection keeps stay
// kept, so that the list is not read again after every add, save or delete.
void TestHistory::writesKeepWhatTheConnectionKnows()
{
    QFETCH(QString, write);
    TestData data;
    const std::unique_ptr<Database> db = alphaAndBeta(data);
    Recordset rs(*db, RecordSource::fromTable(schema::SiteTable));
    rs.moveLast();
    QVERIFY(db->knownRowIds(schema::SiteTable));
    if (write == "add") {
        rs.addNew();
        rs.setValue(schema::SiteName, QStringLiteral("Gamma"));
        rs.update();
    } else if (write == "save") {
        rs.setValue(schema::SiteAddress, QStringLiteral("https://b.example/"));
        rs.update();
    } else {
        rs.remove();
    }
    const auto known = db->knownRowIds(schema::SiteTable);
    QVERIFY(known);
    QCOMPARE(qsizetype(known->size()), write == "add" ? 3 : write == "save" ? 2 : 1);
}

// A password sealed anew holds what it held: its row keeps its change time, so that it never
// wins over a change made elsewhere, and adds the new value as a version of the row.
void TestHistory::resealKeepsTheChangeTime()
{
    TestData data;
    schema::createDatabase(data.path("pass.mdb"));
    const std::unique_ptr<Database> db = Database::open(data.path("pass.mdb"));
    {
        Recordset rs(*db, RecordSource::fromTable(schema::PasswordTable));
        rs.addNew();
        rs.setValue(schema::LoginSite, QStringLiteral("mail.example"));
        rs.setValue(schema::LoginPassword, QStringLiteral("clear"));
        rs.update();
    }
    const Stamp before = stampsOf(*db, "PASS").front();
    QTest::qSleep(5);
    Connection& connection = db->connection();
    Transaction transaction(connection);
    history::RowStamp stamp(connection, schema::PasswordTable, 1);
    connection.exec("UPDATE PASS SET password = 'sealed' WHERE rowid = 1");
    QCOMPARE(stamp.resealed(), 1);
    transaction.commit();
    const Stamp after = stampsOf(*db, "PASS").front();
    QCOMPARE(after.id, before.id);
    QCOMPARE(after.changed, before.changed);
    QCOMPARE(after.versions, 2);
}

// The site and password tables keep their columns and carry no triggers; the stock engine
// writes them as before.
void TestHistory::tablesKeepTheirColumns()
{
    TestData data;
    schema::createDatabase(data.path("www.mdb"));
    {
        const std::unique_ptr<Database> db = Database::open(data.path("www.mdb"));
        addSite(*db, "Alpha");
    }
    const auto columns = [&data](const char* table) {
        return data.queryValue(
            "www.mdb",
            QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('%1')").arg(table));
    };
    QCOMPARE(columns("WWW"), Value("Name,Address,Description"));
    QCOMPARE(columns("PASS"), Value("site,user,password"));
    QCOMPARE(
        data.queryValue("www.mdb", "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'"),
        Value("0"));
    data.exec("www.mdb", "INSERT INTO WWW VALUES('Beta', 'https://beta.example/', NULL)");
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"Alpha", "Beta"}));
}

// A sync program copies whatever is on disk: every write is a transaction in the rollback
// journal, never write-ahead, so that the file alone always holds every commit.
void TestHistory::writtenFileIsNotInWriteAheadMode()
{
    TestData data;
    schema::createDatabase(data.path("www.mdb"));
    {
        const std::unique_ptr<Database> db = Database::open(data.path("www.mdb"));
        addSite(*db, "Alpha");
        Recordset rs(*db, RecordSource::fromTable(schema::SiteTable));
        rs.setValue(schema::SiteAddress, QStringLiteral("https://a.example/"));
        rs.update();
        rs.remove();
    }
    QFile file(data.path("www.mdb"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(20);
    // The file format's read and write versions: 1 for the rollback journal, 2 for WAL.
    QCOMPARE(int(header[18]), 1);
    QCOMPARE(int(header[19]), 1);
    QCOMPARE(data.queryValue("www.mdb", "PRAGMA journal_mode"), Value("delete"));
    QVERIFY(!QFile::exists(data.path("www.mdb-wal")));
}

// A file another tool left in write-ahead mode is back in the rollback journal once the program
// has opened it.
void TestHistory::fileFromElsewhereLeavesWriteAheadMode()
{
    TestData data;
    schema::createDatabase(data.path("www.mdb"));
    QCOMPARE(data.queryValue("www.mdb", "PRAGMA journal_mode = WAL"), Value("wal"));
    {
        const std::unique_ptr<Database> db = Database::open(data.path("www.mdb"));
        addSite(*db, "Alpha");
    }
    QCOMPARE(data.queryValue("www.mdb", "PRAGMA journal_mode"), Value("delete"));
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"Alpha"}));
}

void TestHistory::historyTablesNotOursAreLeftAlone_data()
{
    QTest::addColumn<QString>("made");
    QTest::newRow("a trigger on the history")
        << "CREATE TRIGGER wipe AFTER INSERT ON drovemark_history BEGIN DELETE FROM WWW; END";
    QTest::newRow("other columns")
        << "DROP TABLE drovemark_history; CREATE TABLE drovemark_history(x)";
    QTest::newRow("without row ids")
        << "DROP TABLE drovemark_history; CREATE TABLE drovemark_history(tbl TEXT, row INTEGER, "
           "id BLOB PRIMARY KEY, changed INTEGER, versions BLOB) WITHOUT ROWID";
    QTest::newRow("a view") << "DROP TABLE drovemark_history; CREATE VIEW drovemark_history AS "
                               "SELECT 1 AS tbl, 2 AS row, 3 AS id, 4 AS changed, 5 AS versions";
}

// A file from elsewhere may hold tables of the history's names that are not the program's own:
// its writes then keep no history, run nothing of the file's and never fail for it; only a
// merge into such a file is refused.
void TestHistory::historyTablesNotOursAreLeftAlone()
{
    QFETCH(QString, made);
    TestData data;
    schema::createDatabase(data.path("www.mdb"));
    {
        const std::unique_ptr<Database> db = Database::open(data.path("www.mdb"));
        addSite(*db, "Alpha");
    }
    QVERIFY(QFile::copy(data.path("www.mdb"), data.path("copy.mdb")));
    Connection(Connection::open(data.path("www.mdb"))).exec(made.toUtf8().constData());
    const QString shape = *data.queryValue(
        "www.mdb", "SELECT group_concat(sql, ';') FROM sqlite_schema WHERE tbl_name LIKE "
                   "'drovemark%'");
    const std::unique_ptr<Database> db = Database::open(data.path("www.mdb"));
    addSite(*db, "Beta");
    Recordset rs(*db, RecordSource::fromTable(schema::SiteTable));
    rs.setValue(schema::SiteAddress, QStringLiteral("https://a.example/"));
    rs.update();
    QVERIFY(rs.findFirst(schema::SiteName, "Beta"));
    rs.remove();
    rs.close();
    addSite(*db, "Gamma");
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"Alpha", "Gamma"}));
    QCOMPARE(data.queryValue("www.mdb", "SELECT Address FROM WWW WHERE Name = 'Alpha'"),
             Value("https://a.example/"));
    QCOMPARE(*data.queryValue("www.mdb", "SELECT group_concat(sql, ';') FROM sqlite_schema WHERE "
                                         "tbl_name LIKE 'drovemark%'"),
             shape);
    QVERIFY_THROWS_EXCEPTION(StoreError, (void)mergeCopy(*db, data.path("copy.mdb")));
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
