#include "OnScreen.h"
#include "RecordNavigator.h"
#include "Schema.h"
#include "Sqlite.h"
#include "TestData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using namespace store;

// The record store over real SQLite files: result sets, the uniqueness rule, errors, and the
// navigator with its bound boxes.
class TestRecordStore : public QObject
{
    Q_OBJECT

private slots:
    void naturalOrderIsInsertionOrder();
    void fieldsByNameAndPosition();
    void movesAndEof();
    void uniqueIgnoringCase_data();
    void uniqueIgnoringCase();
    void refusedNewRecordStaysPending();
    void uniqueOnFilesFromOtherTools();
    void findFirstIgnoresCaseAndTakesAnyText_data();
    void findFirstIgnoresCaseAndTakesAnyText();
    void searchPatterns_data();
    void searchPatterns();
    void openErrors_data();
    void openErrors();
    void failedRefreshKeepsWhatWasOpen();
    void deleteThenMoveNext();
    void bulkWalks();
    void arrowsStopAtEnds();
    void arrowLooksReachTheScreen();
    void descriptionShowsEachRecordFromItsStart_data();
    void descriptionShowsEachRecordFromItsStart();
    void editsSavedOnLeave();
    void refusedEditStopsRefresh();
    void codeWrittenValuesAreNotEdits();
    void readsHoldNoLockBetweenMoves();

private:
    struct Opened
    {
        std::unique_ptr<RecordNavigator> nav = std::make_unique<RecordNavigator>();
        QLineEdit name, address;
        QPlainTextEdit description;
    };
    std::unique_ptr<Opened> open(const QString& path,
                                 const RecordSource& source = RecordSource::fromTable("WWW"));
    TestData m_data;
};

std::unique_ptr<TestRecordStore::Opened> TestRecordStore::open(const QString& path,
                                                               const RecordSource& source)
{
    auto o = std::make_unique<Opened>();
    o->nav->bind(&o->name, "Name");
    o->nav->bind(&o->address, "Address");
    o->nav->bind(&o->description, "Description");
    o->nav->setDatabaseName(path);
    o->nav->setRecordSource(source);
    o->nav->refresh();
    return o;
}

void TestRecordStore::naturalOrderIsInsertionOrder()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"Zeta", "Alpha", "Mu"})));
    QCOMPARE(o->name.text(), QString("Zeta"));
    QCOMPARE(o->nav->recordset().collectToEnd(0), QStringList({"Zeta", "Alpha", "Mu"}));
}

void TestRecordStore::fieldsByNameAndPosition()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", {{"Alpha", std::nullopt, "desc"}}));
    Recordset& rs = o->nav->recordset();
    QCOMPARE(rs.value("NAME"), Value("Alpha"));
    QCOMPARE(rs.value(0), Value("Alpha"));
    QCOMPARE(rs.value("address"), Value());
    QCOMPARE(o->address.text(), QString()); // null shows empty
    QVERIFY_THROWS_EXCEPTION(StoreError, rs.value("Nonesuch"));
    QVERIFY_THROWS_EXCEPTION(StoreError, rs.value(7));
}

void TestRecordStore::movesAndEof()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "C"})));
    Recordset& rs = o->nav->recordset();
    rs.move(2);
    QCOMPARE(o->name.text(), QString("C"));
    rs.moveNext();
    QVERIFY(rs.eof());
    QVERIFY_THROWS_EXCEPTION(StoreError, rs.value("Name"));
    QVERIFY_THROWS_EXCEPTION(StoreError, rs.moveNext());
    rs.movePrevious();
    QCOMPARE(rs.value("Name"), Value("C"));
    rs.moveFirst();
    rs.movePrevious();
    QVERIFY(rs.bof());
    rs.moveLast();
    QCOMPARE(o->name.text(), QString("C"));

    auto empty = open(data.makeSites("empty.mdb", {}));
    QVERIFY(empty->nav->recordset().eof());
    QVERIFY_THROWS_EXCEPTION(StoreError, empty->nav->recordset().moveFirst());
}

void TestRecordStore::uniqueIgnoringCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("refused");
    QTest::newRow("same text") << "Alpha"
                               << "Alpha" << true;
    QTest::newRow("other case, ASCII") << "Alpha"
                                       << "ALPHA" << true;
    QTest::newRow("other case beyond ASCII") << "Café"
                                             << "CAFÉ" << true;
    QTest::newRow("Greek, other case") << "Αθήνα"
                                       << "ΑΘΉΝΑ" << true;
    QTest::newRow("different accent") << "Café"
                                      << "Cafe" << false;
    QTest::newRow("longer") << "Alpha"
                            << "Alpha2" << false;
}

void TestRecordStore::uniqueIgnoringCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, added);
    QFETCH(bool, refused);
    TestData data;
    const QString path = data.makeSites("www.mdb", TestData::sitesNamed({stored, "Other"}));
    auto o = open(path);
    Recordset& rs = o->nav->recordset();
    rs.addNew();
    rs.setValue("Name", added);
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.update());
    } else {
        rs.update();
    }
    QCOMPARE(data.storedNames("www.mdb").size(), refused ? 2 : 3);

    // A rename of another record to the name is refused the same way.
    rs.moveLast();
    while (rs.value("Name") != Value("Other")) {
        rs.movePrevious();
    }
    rs.setValue("Name", added);
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.update());
        QVERIFY(data.storedNames("www.mdb").contains("Other"));
    }
    // Renaming a record to its own name in other case is allowed.
    rs.cancelUpdate();
    rs.moveFirst();
    rs.setValue("Name", stored.toUpper());
    rs.update();
    QCOMPARE(data.storedNames("www.mdb").first(), stored.toUpper());
}

void TestRecordStore::refusedNewRecordStaysPending()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"Alpha"})));
    Recordset& rs = o->nav->recordset();
    rs.addNew();
    rs.setValue("Name", "alpha");
    QVERIFY_THROWS_EXCEPTION(StoreError, rs.update());
    QCOMPARE(rs.editMode(), EditMode::AddNew);
    QCOMPARE(o->nav->editMode(), EditMode::AddNew);
    rs.setValue("Name", "Beta");
    rs.update();
    QCOMPARE(rs.editMode(), EditMode::None);
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"Alpha", "Beta"}));
    QCOMPARE(rs.recordCount(), 2);
}

void TestRecordStore::uniqueOnFilesFromOtherTools()
{
    // A file made elsewhere: the tables and columns, none of our constraints, other case.
    TestData data;
    data.exec("other.mdb", "CREATE TABLE www(name, ADDRESS, description); "
                           "INSERT INTO www VALUES('Élan', 'x', 'y');");
    auto o = open(data.path("other.mdb"));
    Recordset& rs = o->nav->recordset();
    QCOMPARE(rs.value("Name"), Value("Élan"));
    rs.addNew();
    rs.setValue("Name", "éLAN");
    QVERIFY_THROWS_EXCEPTION(StoreError, rs.update());
    rs.setValue("Name", "Other");
    rs.update();
    QCOMPARE(data.queryValue("other.mdb", "SELECT count(*) FROM www"), Value("2"));
}

void TestRecordStore::findFirstIgnoresCaseAndTakesAnyText_data()
{
    QTest::addColumn<QString>("sought");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << "Bob's Place"
                           << "Bob's Place";
    QTest::newRow("other case") << "BOB'S PLACE"
                                << "Bob's Place";
    QTest::newRow("beyond ASCII, other case") << "ÇA VA"
                                              << "Ça va";
    QTest::newRow("quote and SQL") << "x' OR '1'='1"
                                   << "x' OR '1'='1";
    QTest::newRow("no match") << "Nobody"
                              << "Alpha";
}

void TestRecordStore::findFirstIgnoresCaseAndTakesAnyText()
{
    QFETCH(QString, sought);
    QFETCH(QString, found);
    TestData data;
    auto o = open(data.makeSites(
        "www.mdb", TestData::sitesNamed({"Alpha", "Bob's Place", "Ça va", "x' OR '1'='1"})));
    const bool hit = o->nav->recordset().findFirst("Name", sought);
    QCOMPARE(hit, found != "Alpha");
    QCOMPARE(o->name.text(), found);
}

void TestRecordStore::searchPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("part in other case") << "*ALP*" << QStringList{"Alpha", "alps"};
    QTest::newRow("question mark is one character") << "?lps" << QStringList{"alps"};
    QTest::newRow("percent is literal") << "*%*" << QStringList{"100% Pure"};
    QTest::newRow("underscore is literal") << "*_*" << QStringList{"snake_case"};
    QTest::newRow("apostrophe") << "*'*" << QStringList{"Bob's"};
    QTest::newRow("bracket is literal") << "*[a]*" << QStringList{"[a]rray"};
    QTest::newRow("backslash is literal") << "*\\*" << QStringList{"C:\\dir"};
    QTest::newRow("nothing") << "*zzz*" << QStringList{};
}

void TestRecordStore::searchPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    TestData data;
    const QString path =
        data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "alps", "100% Pure", "snake_case",
                                                        "Bob's", "[a]rray", "C:\\dir"}));
    auto o = open(path, RecordSource::whereLike("WWW", "Name", pattern));
    QCOMPARE(o->nav->recordset().collectToEnd(0), names);
}

void TestRecordStore::openErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("zero bytes") << "empty";
    QTest::newRow("database without the table") << "notable";
    QTest::newRow("a directory") << "dir";
}

void TestRecordStore::openErrors()
{
    QFETCH(QString, kind);
    TestData data;
    const QString path = data.path("x.mdb");
    if (kind == "random") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
    } else if (kind == "empty") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "notable") {
        data.exec("x.mdb", "CREATE TABLE other(a)");
    } else if (kind == "dir") {
        QVERIFY(QDir(data.dir()).mkdir("x.mdb"));
    }
    RecordNavigator nav;
    nav.setDatabaseName(path);
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    try {
        nav.refresh();
        QFAIL("the store opened a bad file");
    } catch (const StoreError& e) {
        QVERIFY(!e.text().isEmpty());
    }
    QVERIFY(!nav.hasRecordset());
}

void TestRecordStore::failedRefreshKeepsWhatWasOpen()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"})));
    o->nav->recordset().moveNext();
    o->nav->setDatabaseName(data.path("missing.mdb"));
    QVERIFY_THROWS_EXCEPTION(StoreError, o->nav->refresh());
    QVERIFY(o->nav->hasRecordset());
    QCOMPARE(o->nav->recordset().value("Name"), Value("Beta"));
    QCOMPARE(o->nav->database().path(), data.path("www.mdb"));
}

void TestRecordStore::deleteThenMoveNext()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "C"})));
    Recordset& rs = o->nav->recordset();
    rs.moveNext();
    rs.remove();
    QVERIFY_THROWS_EXCEPTION(StoreError, rs.value("Name"));
    rs.moveNext();
    QCOMPARE(rs.value("Name"), Value("C"));
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"A", "C"}));
    rs.remove();
    rs.moveNext();
    QVERIFY(rs.eof());
    rs.movePrevious();
    QCOMPARE(rs.value("Name"), Value("A"));
}

void TestRecordStore::bulkWalks()
{
    TestData data;
    auto o = open(data.makeSites(
        "www.mdb", {{"A", {}, {}}, {std::nullopt, {}, {}}, {"B", {}, {}}, {"a2", {}, {}}}));
    Recordset& rs = o->nav->recordset();
    QSignalSpy repositions(o->nav.get(), &RecordNavigator::reposition);
    rs.moveNext();
    QCOMPARE(rs.collectToEnd(0),
             QStringList({"B", "a2"})); // from the current record, nulls skipped
    QVERIFY(rs.eof());
    rs.moveFirst();
    QVERIFY(rs.scanForExact("name", "B"));
    QCOMPARE(o->name.text(), QString("B"));
    rs.moveFirst();
    QVERIFY(!rs.scanForExact("name", "b")); // letter case counts
    QVERIFY(rs.eof());
    // One Reposition for each walk, not one per record.
    QCOMPARE(repositions.count(), 6);
}

void TestRecordStore::arrowsStopAtEnds()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B"})));
    QTest::mouseClick(o->nav->previousButton(), Qt::LeftButton);
    QCOMPARE(o->name.text(), QString("A"));
    QTest::mouseClick(o->nav->nextButton(), Qt::LeftButton);
    QTest::mouseClick(o->nav->nextButton(), Qt::LeftButton);
    QCOMPARE(o->name.text(), QString("B"));
    QVERIFY(o->nav->recordset().hasCurrent());
    QTest::mouseClick(o->nav->firstButton(), Qt::LeftButton);
    QCOMPARE(o->name.text(), QString("A"));
    QTest::mouseClick(o->nav->lastButton(), Qt::LeftButton);
    QCOMPARE(o->name.text(), QString("B"));
}

void TestRecordStore::arrowLooksReachTheScreen()
{
    // An arrow draws its pressed and released look on the next pass of the event loop: each
    // must still reach the screen, the released one with the record it moved to.
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "C"})));
    RecordNavigator& nav = *o->nav;
    nav.resize(300, 24);
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    QToolButton* next = nav.nextButton();
    const auto shown = [&nav, next] { return onScreen(nav, next->geometry()); };
    const auto drawn = [next] {
        return next->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage released = drawn();
    QCOMPARE(shown(), released);
    for (const QString& name : {QString("B"), QString("C"), QString("C")}) {
        QTest::mousePress(next, Qt::LeftButton);
        QVERIFY(next->isDown());
        QVERIFY(drawn() != released);
        QCOMPARE(shown(), drawn());
        QTest::mouseRelease(next, Qt::LeftButton);
        QCOMPARE(o->name.text(), name);
        QCOMPARE(shown(), released);
    }
    // Pressed, then let go away from the arrow: no move, and the arrow is drawn released.
    QTest::mousePress(next, Qt::LeftButton);
    QTest::mouseRelease(next, Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(o->name.text(), QString("C"));
    QCOMPARE(shown(), released);
}

void TestRecordStore::descriptionShowsEachRecordFromItsStart_data()
{
    QTest::addColumn<Value>("first");
    QTest::addColumn<Value>("second");
    QTest::addColumn<bool>("typeFirst");
    QString many;
    for (int i = 1; i <= 40; ++i) {
        many += QStringLiteral("Line %1 of a long description\n").arg(i);
    }
    const QString wrapped =
        QStringLiteral("Words wrapped over many lines of the box. ").repeated(30);
    QTest::newRow("scrolled long to long") << Value(many) << Value(wrapped) << false;
    QTest::newRow("lines to one") << Value("one\ntwo\r\nthree") << Value("single") << false;
    QTest::newRow("text to none") << Value("something") << Value() << false;
    QTest::newRow("none to lines") << Value() << Value("a\n\nb") << false;
    QTest::newRow("typed, saved, moved on") << Value(many) << Value("next one") << true;
}

void TestRecordStore::descriptionShowsEachRecordFromItsStart()
{
    // Moving to a record shows its description as a box freshly given that text: from its
    // first line, the cursor at the start, nothing selected, nothing of the last record's
    // typing left to undo.
    QFETCH(Value, first);
    QFETCH(Value, second);
    QFETCH(bool, typeFirst);
    TestData data;
    auto o = open(data.makeSites("www.mdb", {{"A", "https://a.example.org/", first},
                                             {"B", "https://b.example.org/", second}}));
    QPlainTextEdit& box = o->description;
    box.resize(240, 80);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTextCursor cursor = box.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Up, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    if (typeFirst) {
        QTest::keyClicks(&box, "typed");
        QVERIFY(box.document()->isUndoAvailable());
    }
    QTest::mouseClick(o->nav->nextButton(), Qt::LeftButton);
    QCOMPARE(o->name.text(), QString("B"));
    if (typeFirst) {
        QVERIFY(data.storedSites("www.mdb")[0].description->endsWith("typed"));
    }
    const QString shown = second.value_or(QString());
    QCOMPARE(box.toPlainText(), QString(shown).replace("\r\n", "\n"));
    QCOMPARE(box.textCursor().position(), 0);
    QVERIFY(!box.textCursor().hasSelection());
    QCOMPARE(box.verticalScrollBar()->value(), 0);
    QVERIFY(!box.document()->isUndoAvailable());
    QVERIFY(!o->nav->isEdited());

    QPlainTextEdit fresh;
    fresh.resize(box.size());
    fresh.setPlainText(shown);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCOMPARE(box.viewport()->grab().toImage(), fresh.viewport()->grab().toImage());
    QCOMPARE(box.verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
}

void TestRecordStore::editsSavedOnLeave()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B"})));
    QList<ValidateEvent> seen;
    connect(
        o->nav.get(), &RecordNavigator::validate, this, [&seen](ValidateEvent& e) { seen << e; },
        Qt::DirectConnection);
    QTest::keyClicks(&o->address, "x");
    QTest::keyClicks(&o->description, "more");
    QTest::mouseClick(o->nav->nextButton(), Qt::LeftButton);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].save, 1);
    QCOMPARE(seen[0].action, Action::MoveNext);
    const auto stored = data.storedSites("www.mdb");
    QCOMPARE(stored[0].address, Value("xhttps://a.example.org/"));
    QCOMPARE(stored[0].description, Value("moreThe A site"));
    QCOMPARE(stored[0].name, Value("A"));
    // Edits are saved on close too.
    QTest::keyClicks(&o->address, "y");
    QVERIFY(o->nav->saveEdits());
    QCOMPARE(data.storedSites("www.mdb")[1].address, Value("yhttps://b.example.org/"));
}

void TestRecordStore::refusedEditStopsRefresh()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B"})));
    QTest::mouseClick(o->nav->nextButton(), Qt::LeftButton);
    QSignalSpy refused(o->nav.get(), &RecordNavigator::saveFailed);
    o->name.selectAll();
    QTest::keyClicks(&o->name, "a");
    Recordset* before = &o->nav->recordset();
    QVERIFY_THROWS_EXCEPTION(SaveRefused, o->nav->refresh());
    QCOMPARE(refused.size(), 1);
    // Nothing was reloaded: the same result set on the same record, the edit still typed.
    QCOMPARE(&o->nav->recordset(), before);
    QCOMPARE(o->nav->recordset().position(), 1);
    QCOMPARE(o->name.text(), QString("a"));
    QVERIFY(o->nav->isEdited());
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"A", "B"}));
    // Corrected, the refresh saves it and reloads.
    o->name.selectAll();
    QTest::keyClicks(&o->name, "C");
    o->nav->refresh();
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"A", "C"}));
    QCOMPARE(o->name.text(), QString("A"));
}

void TestRecordStore::codeWrittenValuesAreNotEdits()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B"})));
    o->address.setText("set by code");
    QVERIFY(!o->nav->isEdited());
    QTest::mouseClick(o->nav->nextButton(), Qt::LeftButton);
    QCOMPARE(data.storedSites("www.mdb")[0].address, Value("https://a.example.org/"));
}

void TestRecordStore::readsHoldNoLockBetweenMoves()
{
    // The row read and the name look-up keep their statements prepared from move to move; a
    // statement left holding its read would keep another program from saving (it would wait
    // for the lock and fail), and the next read would not see what that program saved.
    TestData data;
    const QString path = data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "C"}));
    auto o = open(path);
    QVERIFY(o->nav->recordset().findFirst("Name", "c"));
    QTest::mouseClick(o->nav->previousButton(), Qt::LeftButton);
    QCOMPARE(o->name.text(), QString("B"));
    Connection other = Connection::open(path);
    QElapsedTimer waited;
    waited.start();
    other.exec("BEGIN IMMEDIATE; UPDATE WWW SET Address = 'https://changed.example.org/' WHERE "
               "Name = 'A'; COMMIT");
    QVERIFY2(waited.elapsed() < 1000, "the other program waited for a lock");
    QVERIFY(o->nav->recordset().findFirst("Name", "a"));
    QCOMPARE(o->address.text(), QString("https://changed.example.org/"));
}

QTEST_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
