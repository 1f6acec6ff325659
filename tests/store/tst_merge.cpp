#include "BookmarkReader.h"
#include "Database.h"
#include "Merge.h"
#include "RecordSource.h"
#include "Recordset.h"
#include "Schema.h"
#include "SiteTransfer.h"
#include "TestData.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTest>

using namespace store;

// The merge of two copies of one file changed apart, over real files: both start as byte
// copies of one file, each is changed by the store's own writes (or by the stock sqlite3, as
// another tool would), and the copy is merged into the other.
class TestMerge : public QObject
{
    Q_OBJECT

private slots:
    void sites_data();
    void sites();
    void conflictCopyTakesTheDateOfTheEarlierChange();
    void conflictMergedOnBothSidesIsKeptOnce();
    void olderFileWithoutHistory();
    void loginChangedOnBothIsKeptTwice();
    void failedMergeLeavesTheFileAsItWas();
    void copyWithOtherColumnsIsRefused();
    void deletedMarksAreKeptHalfAYear();
};

namespace {

// Runs one change on a file through a result set, as the program's windows do:
// "add|NAME|ADDRESS", "edit|NAME|ADDRESS", "rename|NAME|NEW NAME", "delete|NAME",
// "import|NAME|ADDRESS" (a bookmark file of one link), or "sql|STATEMENT" through a connection of
// the stock engine's own.
void apply(const QString& path, const QString& change)
{
    const QString verb = change.section(u'|', 0, 0);
    if (verb == QLatin1String("sql")) {
        Connection connection = Connection::open(path);
        connection.exec(change.section(u'|', 1).toUtf8().constData());
        return;
    }
    const QString name = change.section(u'|', 1, 1);
    const QString argument = change.section(u'|', 2);
    const std::unique_ptr<Database> db = Database::open(path);
    Recordset rs(*db, RecordSource::fromTable(schema::SiteTable));
    if (verb == QLatin1String("import")) {
        exchange::Bookmark bookmark;
        bookmark.title = name;
        bookmark.address = argument;
        bookmark.hasAddress = true;
        exchange::BookmarkFile file;
        file.bookmarks.push_back(bookmark);
        QCOMPARE(exchange::importBookmarks(*db, file).added, 1);
        return;
    }
    if (verb == QLatin1String("add")) {
        rs.addNew();
        rs.setValue(schema::SiteName, name);
        rs.setValue(schema::SiteAddress, argument);
        rs.update();
        return;
    }
    QVERIFY2(rs.findFirst(schema::SiteName, name), qPrintable(change));
    if (verb == QLatin1String("edit")) {
        rs.setValue(schema::SiteAddress, argument);
        rs.update();
    } else if (verb == QLatin1String("rename")) {
        rs.setValue(schema::SiteName, argument);
        rs.update();
    } else if (verb == QLatin1String("delete")) {
        rs.remove();
    } else {
        QFAIL(qPrintable(change));
    }
}

void applyAll(const QString& path, const QStringList& changes)
{
    for (const QString& change : changes) {
        apply(path, change);
    }
    // The other side's changes come later, each by its own clock tick.
    QTest::qSleep(5);
}

// The sites of a file as "NAME ADDRESS", sorted.
QStringList sitesOf(const TestData& data, const QString& file)
{
    QStringList sites;
    for (const TestData::Site& s : data.storedSites(file)) {
        sites << s.name.value_or(QStringLiteral("<null>")) + u' ' +
                     s.address.value_or(QStringLiteral("<null>"));
    }
    sites.sort();
    return sites;
}

// A report side as words: "+NAME" added, "~NAME" changed, "-NAME" deleted, "=NAME" kept twice.
QString said(const MergeSide& side)
{
    QStringList words;
    const auto add = [&words](QChar mark, const QList<MergedRow>& rows) {
        for (const MergedRow& row : rows) {
            words << mark + row.name + (row.user.isEmpty() ? QString() : u'/' + row.user);
        }
    };
    add(u'+', side.added);
    add(u'~', side.changed);
    add(u'-', side.deleted);
    add(u'=', side.keptTwice);
    words.sort();
    return words.join(u' ');
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QStringList BaseSites = {"add|Alpha|https://alpha.example/", "add|Beta|https://beta.example/",
                               "add|Gamma|https://gamma.example/",
                               "add|Delta|https://delta.example/"};

// The starting file, written by the program, and its two byte copies a.mdb and b.mdb.
void makeCopies(TestData& data, const QStringList& baseChanges = BaseSites)
{
    schema::createDatabase(data.path("base.mdb"));
    applyAll(data.path("base.mdb"), baseChanges);
    QVERIFY(QFile::copy(data.path("base.mdb"), data.path("a.mdb")));
    QVERIFY(QFile::copy(data.path("base.mdb"), data.path("b.mdb")));
}

QStringList withBase(const QStringList& removed, const QStringList& added)
{
    QStringList sites = {"Alpha https://alpha.example/", "Beta https://beta.example/",
                         "Delta https://delta.example/", "Gamma https://gamma.example/"};
    for (const QString& name : removed) {
        sites.removeIf([&name](const QString& s) { return s.section(u' ', 0, 0) == name; });
    }
    sites << added;
    sites.sort();
    return sites;
}

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

void TestMerge::sites_data()
{
    QTest::addColumn<QStringList>("onA");
    QTest::addColumn<QStringList>("onB");
    // Whether B's changes are made first, so that A's are the later ones.
    QTest::addColumn<bool>("bFirst");
    QTest::addColumn<QStringList>("merged");
    QTest::addColumn<QString>("saidOfA");
    QTest::addColumn<QString>("saidOfB");

    const QString conflict = QStringLiteral("(conflict %1)").arg(today());
    QTest::newRow("added on A") << QStringList{"add|Xi|https://xi.example/"} << QStringList{}
                                << false << withBase({}, {"Xi https://xi.example/"}) << "+Xi"
                                << "";
    QTest::newRow("added on B") << QStringList{} << QStringList{"add|Zeta|https://zeta.example/"}
                                << false << withBase({}, {"Zeta https://zeta.example/"}) << ""
                                << "+Zeta";
    QTest::newRow("deleted on B, untouched on A")
        << QStringList{} << QStringList{"delete|Delta"} << false << withBase({"Delta"}, {}) << ""
        << "-Delta";
    QTest::newRow("deleted on A, untouched on B") << QStringList{"delete|Delta"} << QStringList{}
                                                  << false << withBase({"Delta"}, {}) << "-Delta"
                                                  << "";
    QTest::newRow("deleted on A, changed on B: the change wins")
        << QStringList{"delete|Delta"} << QStringList{"edit|Delta|https://b.example/"} << false
        << withBase({"Delta"}, {"Delta https://b.example/"}) << ""
        << "~Delta";
    QTest::newRow("deleted on B, changed on A: the change wins")
        << QStringList{"edit|Delta|https://a.example/"} << QStringList{"delete|Delta"} << false
        << withBase({"Delta"}, {"Delta https://a.example/"}) << "~Delta"
        << "";
    QTest::newRow("changed on B only")
        << QStringList{} << QStringList{"edit|Beta|https://b.example/"} << false
        << withBase({"Beta"}, {"Beta https://b.example/"}) << ""
        << "~Beta";
    QTest::newRow("changed on A only")
        << QStringList{"edit|Beta|https://a.example/"} << QStringList{} << false
        << withBase({"Beta"}, {"Beta https://a.example/"}) << "~Beta"
        << "";
    QTest::newRow("changed on A twice, B untouched")
        << QStringList{"edit|Beta|https://a1.example/", "edit|Beta|https://a2.example/"}
        << QStringList{} << false << withBase({"Beta"}, {"Beta https://a2.example/"}) << "~Beta"
        << "";
    QTest::newRow("changed back on A, changed on B: B's change holds")
        << QStringList{"edit|Beta|https://a.example/", "edit|Beta|https://beta.example/"}
        << QStringList{"edit|Beta|https://b.example/"} << false
        << withBase({"Beta"}, {"Beta https://b.example/"}) << ""
        << "~Beta";
    QTest::newRow("changed on both, B later")
        << QStringList{"edit|Beta|https://a.example/"}
        << QStringList{"edit|Beta|https://b.example/"} << false
        << withBase({"Beta"},
                    {"Beta https://b.example/", "Beta " + conflict + " https://a.example/"})
        << "=Beta " + conflict << "~Beta";
    QTest::newRow("changed on both, A later")
        << QStringList{"edit|Beta|https://a.example/"}
        << QStringList{"edit|Beta|https://b.example/"} << true
        << withBase({"Beta"},
                    {"Beta https://a.example/", "Beta " + conflict + " https://b.example/"})
        << "~Beta"
        << "=Beta " + conflict;
    QTest::newRow("renamed on both, B later")
        << QStringList{"rename|Beta|BetaA"} << QStringList{"rename|Beta|BetaB"} << false
        << withBase({"Beta"},
                    {"BetaB https://beta.example/", "BetaA " + conflict + " https://beta.example/"})
        << "=BetaA " + conflict << "~BetaB";
    QTest::newRow("changed alike on both")
        << QStringList{"edit|Beta|https://same.example/"}
        << QStringList{"edit|Beta|https://same.example/"} << false
        << withBase({"Beta"}, {"Beta https://same.example/"}) << ""
        << "";
    QTest::newRow("names clash, letter case ignored")
        << QStringList{"add|New|https://a.example/"} << QStringList{"add|NEW|https://b.example/"}
        << false << withBase({}, {"New https://a.example/", "NEW (b.example) https://b.example/"})
        << "+New"
        << "+NEW (b.example)";
    QTest::newRow("clash with the host taken too")
        << QStringList{"add|New|https://a.example/", "add|New (b.example)|https://c.example/"}
        << QStringList{"add|new|https://b.example/"} << false
        << withBase({}, {"New https://a.example/", "New (b.example) https://c.example/",
                         "new (2) https://b.example/"})
        << "+New +New (b.example)"
        << "+new (2)";
    QTest::newRow("renamed on B to the name of a site B deleted")
        << QStringList{} << QStringList{"delete|Gamma", "rename|Beta|Gamma"} << false
        << withBase({"Beta", "Gamma"}, {"Gamma https://beta.example/"}) << ""
        << "-Gamma ~Gamma";
    QTest::newRow("apart on both")
        << QStringList{"add|Xi|https://xi.example/", "edit|Alpha|https://a.example/"}
        << QStringList{"add|Zeta|https://zeta.example/", "delete|Gamma"} << false
        << withBase({"Alpha", "Gamma"}, {"Xi https://xi.example/", "Alpha https://a.example/",
                                         "Zeta https://zeta.example/"})
        << "+Xi ~Alpha"
        << "+Zeta -Gamma";
    QTest::newRow("changed on B by another tool")
        << QStringList{}
        << QStringList{"sql|UPDATE WWW SET Address = 'https://tool.example/' WHERE Name = 'Gamma'"}
        << false << withBase({"Gamma"}, {"Gamma https://tool.example/"}) << ""
        << "+Gamma -Gamma";
    QTest::newRow("added on B by another tool")
        << QStringList{}
        << QStringList{"sql|INSERT INTO WWW VALUES('Omega', 'https://omega.example/', NULL)"}
        << false << withBase({}, {"Omega https://omega.example/"}) << ""
        << "+Omega";
    QTest::newRow("imported on B")
        << QStringList{} << QStringList{"import|Omega|https://omega.example/"} << false
        << withBase({}, {"Omega https://omega.example/"}) << ""
        << "+Omega";
    QTest::newRow("the same import on both")
        << QStringList{"import|Omega|https://omega.example/"}
        << QStringList{"import|Omega|https://omega.example/"} << false
        << withBase({}, {"Omega https://omega.example/"}) << ""
        << "";
    QTest::newRow("imported on A, then changed on B")
        << QStringList{"import|Omega|https://omega.example/"}
        << QStringList{"import|Omega|https://omega.example/", "edit|Omega|https://b.example/"}
        << false << withBase({}, {"Omega https://b.example/"}) << ""
        << "~Omega";
    // Delta is the last row: the other tool's new row takes its row id.
    QTest::newRow("row id reused by another tool, the old row changed on A")
        << QStringList{"edit|Delta|https://a.example/"}
        << QStringList{"sql|DELETE FROM WWW WHERE Name = 'Delta'; INSERT INTO WWW "
                       "VALUES('Epsilon', 'https://epsilon.example/', NULL)"}
        << false
        << withBase({"Delta"}, {"Delta https://a.example/", "Epsilon https://epsilon.example/"})
        << "~Delta"
        << "+Epsilon";
}

void TestMerge::sites()
{
    QFETCH(QStringList, onA);
    QFETCH(QStringList, onB);
    QFETCH(bool, bFirst);
    QFETCH(QStringList, merged);
    QFETCH(QString, saidOfA);
    QFETCH(QString, saidOfB);
    TestData data;
    makeCopies(data);
    if (bFirst) {
        applyAll(data.path("b.mdb"), onB);
    }
    applyAll(data.path("a.mdb"), onA);
    if (!bFirst) {
        applyAll(data.path("b.mdb"), onB);
    }
    const std::unique_ptr<Database> a = Database::open(data.path("a.mdb"));
    const MergeReport report = mergeCopy(*a, data.path("b.mdb"));
    QCOMPARE(sitesOf(data, "a.mdb"), merged);
    QCOMPARE(said(report.here), saidOfA);
    QCOMPARE(said(report.copy), saidOfB);
    QCOMPARE(report.unchanged(), saidOfB.isEmpty());

    // The same copy again brings nothing: the file is left as it is, byte for byte.
    const QByteArray once = bytesOf(data.path("a.mdb"));
    QVERIFY(mergeCopy(*a, data.path("b.mdb")).unchanged());
    QCOMPARE(bytesOf(data.path("a.mdb")), once);

    // Merged the other way, the copy comes to hold the same sites.
    const std::unique_ptr<Database> b = Database::open(data.path("b.mdb"));
    (void)mergeCopy(*b, data.path("a.mdb"));
    QCOMPARE(sitesOf(data, "b.mdb"), merged);
    QVERIFY(mergeCopy(*a, data.path("b.mdb")).unchanged());
}

void TestMerge::conflictCopyTakesTheDateOfTheEarlierChange()
{
    TestData data;
    makeCopies(data);
    apply(data.path("a.mdb"), "edit|Beta|https://a.example/");
    apply(data.path("b.mdb"), "edit|Beta|https://b.example/");
    // A's change was made on the 30th of December, B's on the 2nd of January, local time.
    const auto at = [](int y, int m, int d) {
        return QString::number(QDateTime(QDate(y, m, d), QTime(23, 30)).toMSecsSinceEpoch());
    };
    const QString stamp = QStringLiteral(
        "UPDATE drovemark_history SET changed = %1 WHERE row = (SELECT rowid FROM WWW WHERE Name "
        "= 'Beta')");
    data.exec("a.mdb", stamp.arg(at(2026, 12, 30)));
    data.exec("b.mdb", stamp.arg(at(2027, 1, 2)));
    const std::unique_ptr<Database> a = Database::open(data.path("a.mdb"));
    const MergeReport report = mergeCopy(*a, data.path("b.mdb"));
    QCOMPARE(said(report.here), QString("=Beta (conflict 2026-12-30)"));
    QCOMPARE(sitesOf(data, "a.mdb"),
             withBase({"Beta"}, {"Beta https://b.example/",
                                 "Beta (conflict 2026-12-30) https://a.example/"}));
}

// Two computers each merge the same conflict: one the copy with the later change into its file
// with the earlier, the other the other way round. Merged with each other, as a sync program
// then does with their two files, they hold the earlier change once.
void TestMerge::conflictMergedOnBothSidesIsKeptOnce()
{
    TestData data;
    makeCopies(data);
    apply(data.path("a.mdb"), "edit|Beta|https://earlier.example/");
    QTest::qSleep(5);
    apply(data.path("b.mdb"), "edit|Beta|https://later.example/");
    QVERIFY(QFile::copy(data.path("a.mdb"), data.path("a-copy.mdb")));
    QVERIFY(QFile::copy(data.path("b.mdb"), data.path("b-copy.mdb")));
    const std::unique_ptr<Database> a = Database::open(data.path("a.mdb"));
    const std::unique_ptr<Database> b = Database::open(data.path("b.mdb"));
    (void)mergeCopy(*a, data.path("b-copy.mdb"));
    (void)mergeCopy(*b, data.path("a-copy.mdb"));
    const QStringList merged = withBase(
        {"Beta"}, {"Beta https://later.example/",
                   QStringLiteral("Beta (conflict %1) https://earlier.example/").arg(today())});
    QCOMPARE(sitesOf(data, "a.mdb"), merged);
    QCOMPARE(sitesOf(data, "b.mdb"), merged);

    QVERIFY(mergeCopy(*a, data.path("b.mdb")).unchanged());
    QVERIFY(mergeCopy(*b, data.path("a.mdb")).unchanged());
    QCOMPARE(sitesOf(data, "a.mdb"), merged);
}

void TestMerge::olderFileWithoutHistory()
{
    // Written by another tool: no history at all; the program then changes Beta on A, the
    // other tool adds a site on B.
    TestData data;
    data.makeSites("base.mdb", TestData::sitesNamed({"Alpha", "Beta", "Gamma"}));
    data.exec("base.mdb", "DROP TABLE drovemark_history");
    data.exec("base.mdb", "DROP TABLE drovemark_batches");
    QVERIFY(QFile::copy(data.path("base.mdb"), data.path("a.mdb")));
    QVERIFY(QFile::copy(data.path("base.mdb"), data.path("b.mdb")));
    apply(data.path("a.mdb"), "edit|Beta|https://a.example/");
    apply(data.path("b.mdb"),
          "sql|INSERT INTO WWW VALUES('Omega', 'https://omega.example/', NULL)");
    const QStringList b = sitesOf(data, "b.mdb");
    const std::unique_ptr<Database> a = Database::open(data.path("a.mdb"));
    const MergeReport report = mergeCopy(*a, data.path("b.mdb"));
    QCOMPARE(said(report.copy), QString("+Omega"));
    QCOMPARE(said(report.here), QString("~Beta"));
    QStringList expected = b;
    expected.replaceInStrings(QRegularExpression("^Beta .*"), "Beta https://a.example/");
    QCOMPARE(sitesOf(data, "a.mdb"), expected);
    QVERIFY(mergeCopy(*a, data.path("b.mdb")).unchanged());
}

namespace {

void addLogin(const QString& path, const QString& site, const QString& user, const QString& pass)
{
    const std::unique_ptr<Database> db = Database::open(path);
    Recordset rs(*db, RecordSource::fromTable(schema::PasswordTable));
    rs.addNew();
    rs.setValue(schema::LoginSite, site);
    rs.setValue(schema::LoginUser, user);
    rs.setValue(schema::LoginPassword, pass);
    rs.update();
}

void setPassword(const QString& path, const QString& site, const QString& pass)
{
    const std::unique_ptr<Database> db = Database::open(path);
    Recordset rs(*db, RecordSource::fromTable(schema::PasswordTable));
    QVERIFY(rs.findFirst(schema::LoginSite, site));
    rs.setValue(schema::LoginPassword, pass);
    rs.update();
}

QStringList loginsOf(const TestData& data, const QString& file)
{
    QStringList logins;
    const std::unique_ptr<Database> db = Database::open(data.path(file));
    Statement st = db->connection().prepare("SELECT site, user, password FROM PASS");
    while (st.step()) {
        logins << st.text(0).value_or("") + u'/' + st.text(1).value_or("") + u' ' +
                      st.text(2).value_or("");
    }
    logins.sort();
    return logins;
}

} // namespace

void TestMerge::loginChangedOnBothIsKeptTwice()
{
    TestData data;
    makeCopies(data, {});
    addLogin(data.path("base.mdb"), "mail.example", "ann", "sealed-0");
    QVERIFY(QFile::remove(data.path("a.mdb")) && QFile::remove(data.path("b.mdb")));
    QVERIFY(QFile::copy(data.path("base.mdb"), data.path("a.mdb")));
    QVERIFY(QFile::copy(data.path("base.mdb"), data.path("b.mdb")));
    setPassword(data.path("a.mdb"), "mail.example", "sealed-a");
    QTest::qSleep(5);
    setPassword(data.path("b.mdb"), "mail.example", "sealed-b");
    addLogin(data.path("b.mdb"), "shop.example", "ann", "sealed-c");

    QStringList resealed;
    const Reseal reseal = [&resealed](const Value& stored, const QString& site,
                                      const QString& user) -> Value {
        resealed << site + u'/' + user;
        return QStringLiteral("again:") + stored.value_or(QString());
    };
    const std::unique_ptr<Database> a = Database::open(data.path("a.mdb"));
    const MergeReport report = mergeCopy(*a, data.path("b.mdb"), reseal);
    QCOMPARE(loginsOf(data, "a.mdb"),
             QStringList({"mail.example/ann again:sealed-b", "mail.example/ann sealed-a",
                          "shop.example/ann again:sealed-c"}));
    QCOMPARE(said(report.copy), QString("+shop.example/ann ~mail.example/ann"));
    QCOMPARE(said(report.here), QString("=mail.example/ann"));
    resealed.sort();
    QCOMPARE(resealed, QStringList({"mail.example/ann", "shop.example/ann"}));
    // The values sealed again are this file's versions of the copy's: nothing comes again.
    QVERIFY(mergeCopy(*a, data.path("b.mdb"), reseal).unchanged());
}

void TestMerge::failedMergeLeavesTheFileAsItWas()
{
    TestData data;
    makeCopies(data);
    apply(data.path("a.mdb"), "edit|Alpha|https://a.example/");
    apply(data.path("b.mdb"), "delete|Gamma");
    apply(data.path("b.mdb"), "add|Zeta|https://zeta.example/");
    addLogin(data.path("b.mdb"), "one.example", "ann", "sealed-1");
    addLogin(data.path("b.mdb"), "two.example", "ann", "sealed-2");
    const QByteArray before = bytesOf(data.path("a.mdb"));
    int calls = 0;
    const Reseal failSecond = [&calls](const Value& stored, const QString&,
                                       const QString&) -> Value {
        if (++calls == 2) {
            throw StoreError("The copy's password could not be opened.");
        }
        return stored;
    };
    const std::unique_ptr<Database> a = Database::open(data.path("a.mdb"));
    QVERIFY_THROWS_EXCEPTION(StoreError, (void)mergeCopy(*a, data.path("b.mdb"), failSecond));
    QCOMPARE(calls, 2);
    QCOMPARE(bytesOf(data.path("a.mdb")), before);
    QVERIFY(!QFile::exists(data.path("a.mdb-journal")));
}

void TestMerge::copyWithOtherColumnsIsRefused()
{
    TestData data;
    makeCopies(data);
    data.exec("b.mdb", "ALTER TABLE WWW ADD COLUMN Extra TEXT");
    const QByteArray before = bytesOf(data.path("a.mdb"));
    const std::unique_ptr<Database> a = Database::open(data.path("a.mdb"));
    QVERIFY_THROWS_EXCEPTION(StoreError, (void)mergeCopy(*a, data.path("b.mdb")));
    QCOMPARE(bytesOf(data.path("a.mdb")), before);
}

// A merge prunes the marks of rows deleted more than 180 days ago, and no younger ones.
void TestMerge::deletedMarksAreKeptHalfAYear()
{
    TestData data;
    makeCopies(data);
    apply(data.path("a.mdb"), "delete|Alpha");
    apply(data.path("a.mdb"), "delete|Beta");
    apply(data.path("b.mdb"), "add|Zeta|https://zeta.example/");
    const qint64 day = 24 * 3600 * 1000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString age =
        QStringLiteral("UPDATE drovemark_history SET changed = %1 WHERE row IS NULL "
                       "AND rowid = (SELECT min(rowid) FROM drovemark_history "
                       "WHERE row IS NULL AND changed > %2)");
    // Alpha's mark first, then Beta's.
    data.exec("a.mdb", age.arg(now - 179 * day).arg(now - day));
    data.exec("a.mdb", age.arg(now - 181 * day).arg(now - day));
    const std::unique_ptr<Database> a = Database::open(data.path("a.mdb"));
    QCOMPARE(said(mergeCopy(*a, data.path("b.mdb")).copy), QString("+Zeta"));
    QCOMPARE(data.queryValue("a.mdb", "SELECT count(*) FROM drovemark_history WHERE row IS NULL"),
             Value("1"));
    QCOMPARE(data.queryValue("a.mdb", QStringLiteral("SELECT count(*) FROM drovemark_history "
                                                     "WHERE row IS NULL AND changed = %1")
                                          .arg(now - 179 * day)),
             Value("1"));
}

QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
